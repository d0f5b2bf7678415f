#pragma once
// The regulator group's list of parts: the library's parts with a first entry for numbers of
// one's own, searched as the user types (a fragment of a name or alias, a maker, a kind). The
// user's choice is what the window fills the fields from; the list then tells whether the fields
// still hold the part's numbers, and its tip names the datasheet they come from.

#include <QComboBox>
#include <QString>
#include <QStringList>

#include "design/RegulatorLibrary.h"

class QCompleter;

namespace rezmora::designer {

class RegulatorPicker : public QComboBox {
    Q_OBJECT

public:
    // What the search matches (name, aliases, maker, kind) and what the lists show beside a
    // name (kind, maker, aliases).
    static constexpr int SearchRole = Qt::UserRole + 1;
    static constexpr int DescriptionRole = Qt::UserRole + 2;

    explicit RegulatorPicker(QWidget* parent = nullptr);

    // The parts to offer; a library that could not be read offers none, and says why.
    void setLibrary(rezmora::design::RegulatorLibrary library, const QString& error = QString());
    const rezmora::design::RegulatorLibrary& library() const { return library_; }
    const QString& libraryError() const { return error_; }

    // The part the fields were filled from, as the inputs name it (any letter case, a name or
    // an alias); empty: none. Setting it fills nothing.
    const QString& part() const { return part_; }
    void setPart(const QString& name);
    // The library's entry for part(); nullptr for none or a part the library lacks.
    const rezmora::design::Regulator* currentPart() const;

    // The labels of the fields that no longer hold the part's numbers: the list shows the part
    // as edited, and its tip names them.
    void setFieldsOffPart(const QStringList& labels);
    bool edited() const { return !offPart_.isEmpty(); }

    QCompleter* search() const { return search_; }
    void retranslate();

signals:
    // part() changed, by the user or by setPart.
    void partChanged();
    // The user chose the part at this index of library() (again, possibly): fill its numbers.
    void partChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int item);
    // Enter on typed text, or the focus leaving it: a whole name chooses its part, Enter on a
    // fragment the first part it finds; anything else shows the part again.
    void applyTyped(bool enter);
    int itemOf(const rezmora::design::Regulator* part) const;
    void showPart();
    void updateTip();
    QString partTip(const rezmora::design::Regulator& part) const;
    QString standingTip(const rezmora::design::Regulator& part) const;
    QString customText() const;
    void fitPopups();

    rezmora::design::RegulatorLibrary library_;
    QString error_;
    QString part_;
    QStringList offPart_;
    QString shown_;  // the text showPart put in the line
    QCompleter* search_ = nullptr;
    bool showing_ = false;
};

}  // namespace rezmora::designer
