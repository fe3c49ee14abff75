#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>

#include "app/Layout.h"
#include "app/MainUnit.h"
#include "platform/desktop/DesktopBrowser.h"
#include "platform/desktop/DesktopWallpaper.h"
#include "platform/ui/Guard.h"
#include "platform/PicturePrefetch.h"
#include "platform/Platform.h"
#include "platform/desktop/SystemServices.h"
#include "platform/gio/GioApplications.h"
#include "platform/pulse/PulseSound.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/DesktopServices.h"
#include "platform/qt/Display.h"
#include "platform/qt/EndSignals.h"
#include "platform/qt/FontConfigWarmUp.h"
#include "platform/qt/FormLink.h"
#include "platform/qt/MappedFaces.h"
#include "platform/qt/MenuPeer.h"
#include "platform/qt/Peers.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/SingleInstance.h"

namespace {

constexpr const char* Usage = "Usage: velmoracle [--help | --version]\n";

// The command line is answered before Qt is started, so it needs no display.
std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "--version" && arg != "--help" && arg != "-h") {
            std::fprintf(stderr, "velmoracle: unknown argument '%s'\n%s", argv[i], Usage);
            return 2;
        }
    }
    if (argc == 1) return std::nullopt;
    if (std::string_view(argv[1]) == "--version") {
        std::fputs("velmoracle " VELMORACLE_VERSION "\n", stdout);
        return 0;
    }
    std::fputs(Usage, stdout);
    std::fputs("A fortune-telling toy with a Japanese window: type a wish and a card\n"
               "shows your fortune for the day.\n\n"
               "  --help     show this help and exit\n"
               "  --version  show the version and exit\n",
               stdout);
    return 0;
}

QIcon iconFrom(const plat::ResourceTable& resources) {
    const plat::ResourceEntry* entry = resources.find("ICON", "MAINICON");
    if (!entry) return {};
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(entry->data.data()),
                                               qsizetype(entry->data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    do {
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

std::string aloneMessage(const QString& folders) {
    return QStringLiteral("ほかに起動している Velmoracle を確かめられませんでした。確かめに使うフォルダー（%1）を"
                          "作れないか、ほかのユーザーのものです。もう一つ起動すると、後から終わった方の設定が残ります。")
        .arg(folders)
        .toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    // A picture freed goes back to the system at once. Left to itself, glibc raises the size it
    // maps blocks from to that of the first large block freed, and the pictures decoded after it
    // would stay in the heap once freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A closed pipe on standard output or error is no reason to end: a write there fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    if (const std::optional<int> answered = answerCommandLine(argc, argv)) return *answered;
    plat::qt::preferX11();
    if (const std::string problem = plat::qt::displayProblem(); !problem.empty()) {
        std::fprintf(stderr, "velmoracle: %s\n", problem.c_str());
        return 1;
    }
    // Qt takes the launcher's startup id out of the environment as it starts.
    const std::string startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID").toStdString();
    const plat::ResourceTable& resources = plat::ResourceTable::builtIn();
    plat::PicturePrefetch pictures(resources, StartUpPictures);
    plat::qt::FontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    plat::qt::widenXConnection();
    plat::qt::installAccessibility();
    QApplication::setApplicationName(QStringLiteral("Velmoracle"));
    QApplication::setQuitOnLastWindowClosed(false);
    fontConfig.wait();
    plat::qt::substituteFonts();
    // The face of every text of the window.
    plat::qt::MappedFaces faces({plat::qt::WindowFace});
    // The menus and messages are Japanese too: set in the window's face, as on a Japanese desktop,
    // not in the desktop's Latin face with a fallback for every Japanese character. Before any
    // widget is made, so that none lays out a text in another face.
    QFont everyText = QApplication::font();
    everyText.setFamilies({QString::fromLatin1(plat::qt::WindowFace)});
    QApplication::setFont(everyText);
    // The memo's own edit menu speaks the language of the rest of the window.
    QTranslator qtJapanese;
    if (qtJapanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtJapanese);

    plat::qt::QtMessageBox messages;
    plat::qt::FormLink link(messages);
    plat::qt::QtWindow window(link);
    messages.setParent(&window);

    plat::qt::SingleInstance instance;
    if (instance.handedOver([&startupId] { return plat::RaiseRequest{plat::qt::serverTime(), startupId}; })) return 0;
    instance.listen([&window](const plat::RaiseRequest& request) { window.bringToFront(request.when()); });
    // The end of a session closes the window as its close button does, once start-up is over.
    bool endAsked = false;
    plat::qt::EndSignals ends([&] {
        if (link.running()) window.close();
        else endAsked = true;
    });
    plat::qt::QtScreen screen;
    plat::pulse::PulseSound sound;
    plat::SystemClock clock;
    plat::SystemRandom random;
    plat::qt::QtProcessRunner runner;
    plat::gio::GioApplications applications;
    plat::DesktopBrowser browser(applications, runner);
    plat::qt::QtDesktopSettings desktopSettings;
    plat::DesktopWallpaper wallpaper(desktopSettings, runner, plat::qt::postToUserInterface);
    plat::Platform platform{window,   screen,  clock,     random,    sound,
                            messages, browser, wallpaper, resources,
                            QCoreApplication::applicationFilePath().toStdString(), &pictures};

    // The window's texts are laid out from here on.
    faces.wait();
    // The form takes the window's events from here on.
    auto form = std::make_unique<TQuorixFM>(platform);
    {
        // Peers go before the form does.
        plat::qt::TimerPeer timer(form->Timer1, link, clock);
        plat::qt::LabelPeer title(form->LabelTittle, window, link);
        plat::qt::LabelPeer number(form->LabelNo, window, link);
        plat::qt::LabelPeer reading(form->LabelKaisetu, window, link);
        plat::qt::MemoPeer memo(form->Memo1, window, link);
        plat::qt::LabelPeer creator(form->LabelCreator, window, link);
        plat::qt::PopupMenuPeer menu(form->PopupMenu1, link);

        // An error in start-up is shown, and the window still opens.
        plat::guarded(messages, [&] { form->FormCreate(); });
        faces.watch(window);
        faces.watch(menu.widget());

        if (!window.positioned()) form->CenterOnScreen();
        link.start();
        window.show();
        // The sound library loads once the window is on its way: the dynamic loader takes one
        // library at a time, and loading it beside the form held up the form's own.
        sound.openAhead();
        // The icon's image decoders load once the window is on its way; then start-up has read
        // all it reads of the resources.
        QTimer::singleShot(0, &window, [&] {
            window.setWindowIcon(iconFrom(resources));
            resources.releasePages();
        });
        if (endAsked) window.close();
        if (const QString folders = instance.unusable(); !folders.isEmpty())
            QTimer::singleShot(0, &window, [&messages, folders] { messages.show(aloneMessage(folders)); });
        // The settings are saved also when the display goes.
        plat::qt::DisplayLossGuard saveFirst([&window] { window.finish(); });

        const int status = app.exec();
        window.finish();
        if (status != 0) return status;
    }
    return 0;
}
