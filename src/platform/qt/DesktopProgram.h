#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QTranslator>

#include "platform/PicturePrefetch.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBrowser.h"
#include "platform/desktop/DesktopWallpaper.h"
#include "platform/desktop/SystemServices.h"
#include "platform/gio/GioApplications.h"
#include "platform/pulse/PulseSound.h"
#include "platform/qt/DesktopServices.h"
#include "platform/qt/EndSignals.h"
#include "platform/qt/FormLink.h"
#include "platform/qt/MappedFaces.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/SingleInstance.h"
#include "platform/ui/Components.h"

namespace plat::qt {

inline constexpr const char* SilentCopyMessage =
    "ほかに起動している Velmoracle が応答しません。止まっているか、固まっているようです。"
    "そちらを終わらせてから、もう一度起動してください。";

// The program on the desktop: Qt's application in the window's face and language, the window,
// the one-copy check, the end of a session and every service the form is given, made in the
// order a start needs them.
class DesktopProgram {
public:
    DesktopProgram(int& argc, char** argv, const ResourceTable& resources, PicturePrefetch& pictures);
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // What to end with when another copy runs: it was asked to come forward (0), or it holds
    // the lock and does not answer (1, said on standard error and in the desktop's notices).
    std::optional<int> anotherCopy();
    Platform& platform() { return platform_; }

    // The form's components, which get their peers for as long as the program runs.
    struct Components {
        Timer& timer;
        Label &title, &number, &reading;
        Memo& memo;
        Label& creator;
        PopupMenu& menu;
    };
    // Attaches the peers, lets `create` place the window and draw the form's first picture, shows
    // the window and runs until it closes; the status to end with.
    int run(const Components& form, const std::function<void()>& create);

private:
    // Qt's application with the fonts and language every text of the program is set in.
    struct Toolkit {
        Toolkit(int& argc, char** argv);
        QApplication app;
        QTranslator japanese;
    };

    const ResourceTable& resources_;
    std::string startupId_;  // read before Qt takes it out of the environment
    Toolkit toolkit_;
    MappedFaces faces_;
    QtMessageBox messages_;
    FormLink link_{messages_};
    QtWindow window_{link_};
    SingleInstance instance_;
    bool endAsked_ = false;
    EndSignals ends_;
    QtScreen screen_;
    pulse::PulseSound sound_;
    SystemClock clock_;
    SystemRandom random_;
    QtProcessRunner runner_;
    gio::GioApplications applications_;
    DesktopBrowser browser_{applications_, runner_, {},
                            [this](const std::string& m) { postToUserInterface([this, m] { messages_.show(m); }); }};
    QtDesktopSettings desktopSettings_;
    DesktopWallpaper wallpaper_{desktopSettings_, runner_, postToUserInterface};
    Platform platform_;
};

}  // namespace plat::qt
