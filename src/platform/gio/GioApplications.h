#pragma once
#include "platform/desktop/DesktopBrowser.h"

namespace plat::gio {

// The desktop's applications as GIO knows them: mimeapps.list and the desktop entries of the
// XDG folders, started with their field codes filled in and no shell, as a Flatpak's wrapper
// or over D-Bus where the entry asks for it.
class GioApplications : public Applications {
public:
    App defaultFor(const std::string& mimeType) override;
    bool launch(const App& app, const std::string& uri) override;
};

// GSettings, when the schema is installed and has the key: empty text and false otherwise.
bool hasSetting(const std::string& schema, const std::string& key);
std::string setting(const std::string& schema, const std::string& key);
// Written through to the settings store before it returns.
bool setSetting(const std::string& schema, const std::string& key, const std::string& value);

}  // namespace plat::gio
