#pragma once
// The files a window opened last, kept in the designer's settings under a key of its own, the
// latest first and each once, and the menu that offers them again.

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QObject;

namespace rezmora::designer {

class RecentFiles {
public:
    static constexpr int Most = 8;

    explicit RecentFiles(QString key) : key_(std::move(key)) {}

    QStringList paths() const;
    // The path first, once; the oldest beyond Most drop off.
    void remember(const QString& path) const;
    void forget(const QString& path) const;

    // Fills the menu anew: an entry a file, numbered for the keyboard, with its name and its
    // folder (shortened in the middle) and the whole path as its tip, calling open; `none`,
    // disabled, where the list is empty; then `clearText`, which empties the list.
    void fillMenu(QMenu* menu, QObject* context, const QString& none, const QString& clearText,
                  const std::function<void(const QString&)>& open) const;

private:
    QString key_;
};

}  // namespace rezmora::designer
