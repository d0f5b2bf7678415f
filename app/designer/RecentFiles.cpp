/*
 * Keeps a list of file paths in DesignerSettings and rebuilds a menu from it. The object holds
 * only the key: each call reads the stored list afresh, and remember and forget write the whole
 * list back.
 */
#include "app/designer/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include "app/designer/DesignerSettings.h"

namespace rezmora::designer {

QStringList RecentFiles::paths() const { return DesignerSettings().value(key_).toStringList(); }

void RecentFiles::remember(const QString& path) const {
    QStringList recent = paths();
    // Taken out before it is put in front, so B remembered on A, B, C gives B, A, C. Paths match
    // by their exact text.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > Most) recent.removeLast();
    DesignerSettings().setValue(key_, recent);
}

void RecentFiles::forget(const QString& path) const {
    QStringList recent = paths();
    recent.removeAll(path);
    DesignerSettings().setValue(key_, recent);
}

void RecentFiles::fillMenu(QMenu* menu, QObject* context, const QString& none,
                           const QString& clearText,
                           const std::function<void(const QString&)>& open) const {
    menu->clear();
    const QStringList recent = paths();
    const QFontMetrics fm(menu->font());
    for (int i = 0; i < recent.size(); ++i) {
        const QString& path = recent[i];
        // The file's name first; a long folder is shortened in its middle.
        QString folder = fm.elidedText(QDir::toNativeSeparators(QFileInfo(path).path()),
                                       Qt::ElideMiddle, 40 * fm.averageCharWidth());
        QString name = QFileInfo(path).fileName();
        // An ampersand in a path is no mnemonic.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Doubled only after the shortening, so the width is measured on the text as it will show.
        folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Name and folder go in by one call, so a "%3" inside a file name is not filled in again.
        QAction* action =
            menu->addAction(QStringLiteral("&%1  %2  (%3)").arg(i + 1).arg(name, folder), context,
                            [open, path] { open(path); });
        action->setToolTip(QDir::toNativeSeparators(path));
    }
    if (recent.isEmpty()) menu->addAction(none)->setEnabled(false);
    menu->addSeparator();
    // The action copies the key and does not hold this object, which may go before the menu does.
    const QString key = key_;
    QAction* clear = menu->addAction(clearText, context, [key] { DesignerSettings().remove(key); });
    clear->setEnabled(!recent.isEmpty());
}

}  // namespace rezmora::designer
