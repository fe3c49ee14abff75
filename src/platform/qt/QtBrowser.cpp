/*
 * Passes the address as a single argument, so spaces in it do not split it.
 */
#include "platform/qt/QtBrowser.h"

#include <QProcess>
#include <QString>

namespace plat::qt {

void QtBrowser::shellOpen(const std::string& url) {
    QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(url)});
}

}  // namespace plat::qt
