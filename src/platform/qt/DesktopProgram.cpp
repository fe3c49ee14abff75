#include "platform/qt/DesktopProgram.h"

#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTimer>

#include "platform/qt/Accessibility.h"
#include "platform/qt/Display.h"
#include "platform/qt/MenuPeer.h"
#include "platform/qt/Peers.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Guard.h"

namespace plat::qt {

namespace {

QIcon iconFrom(const ResourceTable& resources) {
    QIcon icon;
    // Above scale 1 the sizes drawn at twice the size as well.
    const int kinds = Bitmap::deviceScale() != 1 ? 2 : 1;
    const std::string names[] = {"MAINICON", std::string("MAINICON") + TwinSuffix};
    for (int k = 0; k < kinds; ++k) {
        const ResourceEntry* entry = resources.find("ICON", names[k]);
        if (!entry) continue;
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(entry->data.data()),
                                                   qsizetype(entry->data.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        do {
            const QImage image = reader.read();
            if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        } while (reader.jumpToNextImage());
    }
    return icon;
}

std::string aloneMessage(const QString& folders) {
    return QStringLiteral("ほかに起動している Velmoracle を確かめられませんでした。確かめに使うフォルダー（%1）を"
                          "作れないか、ほかのユーザーのものです。もう一つ起動すると、後から終わった方の設定が残ります。")
        .arg(folders)
        .toStdString();
}

}  // namespace

DesktopProgram::Toolkit::Toolkit(int& argc, char** argv) : app(argc, argv) {
    widenXConnection();
    installAccessibility();
    QApplication::setApplicationName(QStringLiteral("Velmoracle"));
    QApplication::setQuitOnLastWindowClosed(false);
    substituteFonts();
    // The menus and messages are Japanese too: set in the window's face, as on a Japanese desktop,
    // not in the desktop's Latin face with a fallback for every Japanese character. Before any
    // widget is made, so that none lays out a text in another face.
    QFont everyText = QApplication::font();
    everyText.setFamilies({QString::fromLatin1(WindowFace)});
    QApplication::setFont(everyText);
    // The memo's own edit menu speaks the language of the rest of the window.
    if (japanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&japanese);
}

DesktopProgram::DesktopProgram(int& argc, char** argv, const ResourceTable& resources, PicturePrefetch& pictures)
    : resources_(resources),
      startupId_(qEnvironmentVariable("DESKTOP_STARTUP_ID").toStdString()),
      toolkit_(argc, argv),
      faces_({WindowFace}),
      // The end of a session closes the window as its close button does, once start-up is over.
      ends_([this] {
          // Nobody is waited for from here on, and the end is bounded.
          EndSignals::ending();
          messages_.endWithoutWaiting();
          if (link_.running()) window_.close();
          else endAsked_ = true;
      }),
      platform_{window_,   screen_,   clock_,     random_,   sound_,
                messages_, browser_,  wallpaper_, resources, QCoreApplication::applicationFilePath().toStdString(),
                &pictures} {
    messages_.setParent(&window_);
}

std::optional<int> DesktopProgram::anotherCopy() {
    if (instance_.handedOver([this] { return RaiseRequest{serverTime(), startupId_}; })) {
        if (!instance_.holderSilent()) return 0;
        // No second copy beside one that is stopped or hung: the two would fight for the
        // settings, and the user would not know which window is which.
        messages_.endWithoutWaiting();
        messages_.show(SilentCopyMessage);
        return 1;
    }
    instance_.listen([this](const RaiseRequest& request) { window_.bringToFront(request.when()); });
    return std::nullopt;
}

int DesktopProgram::run(const Components& form, const std::function<void()>& create) {
    // The window's texts are laid out from here on.
    faces_.wait();
    TimerPeer timer(form.timer, link_, clock_);
    LabelPeer title(form.title, window_, link_);
    LabelPeer number(form.number, window_, link_);
    LabelPeer reading(form.reading, window_, link_);
    MemoPeer memo(form.memo, window_, link_);
    LabelPeer creator(form.creator, window_, link_);
    PopupMenuPeer menu(form.menu, link_);

    // An error in start-up is shown, and the window still opens.
    guarded(messages_, create);
    faces_.watch(window_);
    faces_.watch(menu.widget());

    link_.start();
    window_.show();
    // The sound library loads once the window is on its way: the dynamic loader takes one
    // library at a time, and loading it beside the form held up the form's own.
    sound_.openAhead();
    // The icon's image decoders load once the window is on its way.
    QTimer::singleShot(0, &window_, [this] { window_.setWindowIcon(iconFrom(resources_)); });
    if (endAsked_) window_.close();
    if (const QString folders = instance_.unusable(); !folders.isEmpty())
        QTimer::singleShot(0, &window_, [this, folders] { messages_.show(aloneMessage(folders)); });
    // The settings are saved also when the display goes.
    DisplayLossGuard saveFirst([this] {
        EndSignals::ending();
        window_.finish();
    });

    const int status = toolkit_.app.exec();
    window_.finish();
    return status;
}

}  // namespace plat::qt
