#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Services.h"

// The value forms of a profile file: how a value's text is read and written.
namespace plat::profile {

bool isBlank(char c);
std::string_view trimBlanks(std::string_view s);

// The text as read: blanks around it and one pair of enclosing quotation marks dropped.
std::string_view unquote(std::string_view raw);
// The text to write so that unquote gives value back.
std::string quoteIfNeeded(std::string_view value);
// At most limit bytes, never ending inside a two-byte character.
std::string_view cutAtCharacter(std::string_view s, std::size_t limit);

std::optional<int> parseInteger(std::string_view text);
std::optional<Date> parseDate(std::string_view text);
std::string formatDate(Date date);

}  // namespace plat::profile
