/*
 * Finds the default application for a content type, starts it with a URI, and reads and writes
 * single text settings, through GIO functions looked up at run time. The lookups and settings
 * calls give an empty or false result when the function table is null. The settings calls share
 * one helper that opens the schema, and each releases what it got from it.
 */
#include "platform/gio/GioApplications.h"

#include "platform/gio/GioLibrary.h"

namespace plat::gio {

namespace {

// GIO ends the program for a schema that is not installed or a key it lacks, so both are looked up
// before the settings object is made.
GSettings* open(const GioLibrary& g, const std::string& schema, const std::string& key) {
    GSettingsSchemaSource* source = g.settings_schema_source_get_default();
    GSettingsSchema* found = source ? g.settings_schema_source_lookup(source, schema.c_str(), TRUE) : nullptr;
    if (!found) return nullptr;
    GSettings* settings = g.settings_schema_has_key(found, key.c_str()) ? g.settings_new_full(found, nullptr, nullptr)
                                                                        : nullptr;
    // The settings object keeps its own reference to the schema, so this one is given back either
    // way.
    g.settings_schema_unref(found);
    return settings;
}

}  // namespace

Applications::App GioApplications::defaultFor(const std::string& mimeType) {
    const GioLibrary* g = GioLibrary::load();
    GAppInfo* app = g ? g->app_info_get_default_for_type(mimeType.c_str(), FALSE) : nullptr;
    if (!app) return {};
    // The reference to app goes along with the function that releases it.
    return App(app, g->object_unref);
}

bool GioApplications::launch(const App& app, const std::string& uri) {
    // Not tested for null: an App from defaultFor exists only if the library loaded.
    const GioLibrary* g = GioLibrary::load();
    GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    const bool ok = g->app_info_launch_uris(static_cast<GAppInfo*>(app.get()), &uris, nullptr, &error);
    if (error) g->error_free(error);
    return ok;
}

bool hasSetting(const std::string& schema, const std::string& key) {
    const GioLibrary* g = GioLibrary::load();
    GSettings* settings = g ? open(*g, schema, key) : nullptr;
    if (settings) g->object_unref(settings);
    // The object is already released; only the pointer is compared.
    return settings != nullptr;
}

std::string setting(const std::string& schema, const std::string& key) {
    const GioLibrary* g = GioLibrary::load();
    GSettings* settings = g ? open(*g, schema, key) : nullptr;
    if (!settings) return {};
    gchar* text = g->settings_get_string(settings, key.c_str());
    std::string value = text ? text : "";
    g->free(text);
    g->object_unref(settings);
    return value;
}

bool setSetting(const std::string& schema, const std::string& key, const std::string& value) {
    const GioLibrary* g = GioLibrary::load();
    GSettings* settings = g ? open(*g, schema, key) : nullptr;
    if (!settings) return false;
    const bool ok = g->settings_set_string(settings, key.c_str(), value.c_str());
    // Setting returns before the backend has stored the value, so a process that ended right away
    // could lose it.
    g->settings_sync();
    g->object_unref(settings);
    return ok;
}

}  // namespace plat::gio
