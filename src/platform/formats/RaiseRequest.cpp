/*
 * Writes and reads the one-line text of a request to raise a window. The sender uses requestLine;
 * the receiver feeds bytes as they arrive to RaiseReader, which joins them into lines, parses each
 * complete one and holds the latest valid request until take collects it. Both the length of a
 * line and the total number of bytes are limited.
 */
#include "platform/formats/RaiseRequest.h"

#include <charconv>
#include <utility>

namespace plat {

namespace {

constexpr std::string_view Word = "raise";
constexpr std::size_t MaxStartupId = 256;

// A startup id is printable ASCII without spaces, as the startup-notification rules have it.
bool plainId(std::string_view id) {
    if (id.empty() || id.size() > MaxStartupId) return false;
    for (const char c : id)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::optional<RaiseRequest> parse(std::string_view line) {
    if (!line.starts_with(Word)) return std::nullopt;
    line.remove_prefix(Word.size());
    // The word must stand alone: "raised" is refused.
    if (!line.empty() && line.front() != ' ') return std::nullopt;
    RaiseRequest request;
    while (!line.empty()) {
        // At this point line begins with a space, which is dropped before the next field is cut
        // off. Unknown fields are skipped, and a malformed time leaves the request's time as it
        // was.
        line.remove_prefix(1);
        const std::string_view field = line.substr(0, line.find(' '));
        line.remove_prefix(field.size());
        if (field.starts_with("time=")) {
            const std::string_view digits = field.substr(5);
            std::uint32_t time = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
            if (error == std::errc() && end == digits.data() + digits.size()) request.time = time;
        } else if (field.starts_with("startup=") && plainId(field.substr(8))) {
            request.startupId = field.substr(8);
        }
    }
    return request;
}

}  // namespace

// A launcher's startup id ends in "_TIME" and the X server time of the click that started it.
std::uint32_t RaiseRequest::when() const {
    const std::size_t at = startupId.rfind("_TIME");
    if (at == std::string::npos) return time;
    const char* digits = startupId.data() + at + 5;
    const char* end = startupId.data() + startupId.size();
    std::uint32_t stamped = 0;
    const auto [last, error] = std::from_chars(digits, end, stamped);
    // "x_TIME123" gives 123. A stamp that is zero, malformed or out of range yields the separate
    // time field instead.
    return error == std::errc() && last == end && stamped ? stamped : time;
}

std::string requestLine(const RaiseRequest& request) {
    std::string line(Word);
    if (request.time) line += " time=" + std::to_string(request.time);
    // The check keeps spaces and line breaks out of the line, where they would split the field or
    // end the request early.
    if (plainId(request.startupId)) line += " startup=" + request.startupId;
    return line + '\n';
}

bool RaiseReader::feed(std::string_view bytes) {
    // Worked out before the bytes are cut to the remaining allowance. What still fits is processed
    // even when the result is false.
    const bool within = total_ + bytes.size() <= MaxBytes;
    bytes = bytes.substr(0, MaxBytes - total_);
    total_ += bytes.size();
    for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(end + 1)) {
        // An overlong line is dropped whole, and the line after it starts afresh.
        if (!overlong_ && line_.size() + end <= MaxLine) line_.append(bytes.substr(0, end));
        else overlong_ = true;
        endLine();
    }
    // The unfinished rest waits for the next call, so "rai" followed by "se\n" forms one request.
    if (line_.size() + bytes.size() > MaxLine) overlong_ = true;
    if (!overlong_) line_.append(bytes);
    return within;
}

void RaiseReader::endLine() {
    // A line that does not parse leaves an earlier request in place; a valid one replaces it.
    if (!overlong_)
        if (std::optional<RaiseRequest> request = parse(line_)) last_ = std::move(request);
    line_.clear();
    overlong_ = false;
}

// Hands the request over and clears it, so it is delivered once.
std::optional<RaiseRequest> RaiseReader::take() { return std::exchange(last_, std::nullopt); }

}  // namespace plat
