/*
 * An editable combo box over a regulator library, whose line is also the search field. Item 0
 * stands for the user's own numbers and item n for library_[n - 1], so items and library must be
 * kept in step. part_ holds the chosen name; showPart derives the current item, the line and the
 * tip from it. What the user picks or types ends in choose, which tells the window by signals, or
 * in showPart, which puts the line back. While showing_ is set the picker is changing its own
 * items or line, and choose and applyTyped do nothing.
 */
#include "app/designer/RegulatorPicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "app/designer/RegulatorParts.h"
#include "design/Analysis.h"
#include "design/TextFormat.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

// The search offers names: the line shows the part's name while the user steps through the
// matches, not the whole text searched.
class PartCompleter : public QCompleter {
public:
    using QCompleter::QCompleter;
    QString pathFromIndex(const QModelIndex& index) const override {
        return index.data(Qt::DisplayRole).toString();
    }
};

// Each part of a list with its kind, maker and aliases in a column of their own beside the name,
// in the colour of a hint.
class PartDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int Gap = 3;  // in average characters

    // Where the descriptions start: past the longest name.
    int nameWidth = 0;

    // The base class draws the background and the name; the description is then drawn over the
    // same item, further right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString description = index.data(RegulatorPicker::DescriptionRole).toString();
        if (description.isEmpty()) return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStyle* style = opt.widget != nullptr ? opt.widget->style() : QApplication::style();
        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        // With a longest name of 80 pixels and an average character of 7, the description starts
        // 80 + 3 * 7 = 101 pixels into the text area. A list too narrow for that shows the name
        // alone.
        text.setLeft(text.left() + nameWidth + Gap * opt.fontMetrics.averageCharWidth());
        if (text.width() <= 0) return;
        const bool selected = opt.state & QStyle::State_Selected;
        // The view uses one painter for its items, so font and pen must be put back for the next.
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(
            opt.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          opt.fontMetrics.elidedText(description, Qt::ElideRight, text.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString description = index.data(RegulatorPicker::DescriptionRole).toString();
        if (!description.isEmpty()) {
            const QFontMetrics& fm = option.fontMetrics;
            // A short name still counts with the full name column, since paint starts the
            // description past it; two more characters leave a margin.
            size.setWidth(std::max(size.width(), nameWidth + Gap * fm.averageCharWidth() +
                                                     fm.horizontalAdvance(description) +
                                                     2 * fm.averageCharWidth()));
        }
        return size;
    }
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// For texts set into the tips, which are rich text: a "<" in a note would otherwise be read as
// markup.
QString Html(const std::string& text) { return Text(text).toHtmlEscaped(); }

// Gives "kind, maker (alias, alias) — standing". Empty pieces are left out, but the standing has
// at least one phrase, so a part's description is never empty.
QString Description(const rd::Regulator& part) {
    QStringList words;
    if (!part.kind.empty()) words << Text(part.kind);
    if (!part.maker.empty()) words << Text(part.maker);
    QString text = words.join(QStringLiteral(", "));
    QStringList aliases;
    for (const std::string& alias : part.aliases) aliases << Text(alias);
    if (!aliases.isEmpty()) text += QStringLiteral(" (") + aliases.join(QStringLiteral(", ")) + ')';
    // Whether its datasheet's own example bears the entry out, and which limits cover no
    // temperature, beside every name: an engineer picks a part knowing both.
    QStringList standing;
    standing << (rd::ProvenByExample(part) ? RegulatorPicker::tr("proven by its datasheet example")
                                           : RegulatorPicker::tr("no datasheet example checked"));
    const std::string at25 = rd::LimitsAt25CText(part);
    if (!at25.empty()) standing << RegulatorPicker::tr("limits at 25 °C only: %1").arg(Text(at25));
    return text + QStringLiteral(" — ") + standing.join(QStringLiteral("; "));
}

// A number as the fields get it, exactly, written with a blank before the prefixed unit:
// "1.25 V", "50 µA".
QString Quantity(double value, QChar unit) {
    // Volts stay without a prefix, so 0.6 does not turn into 600 mV.
    QString text =
        unit != QLatin1Char('V') ? ExactSiText(value) : QString::fromStdString(rd::ToChars(value));
    QString prefix;
    // A prefix at the end moves over to the unit: "4.7k" with ohms becomes "4.7 kΩ".
    if (!text.isEmpty() && QStringLiteral("pnumkMGT").contains(text.back())) {
        prefix = text.back() == QLatin1Char('u') ? QStringLiteral("µ") : QString(text.back());
        text.chop(1);
    }
    return text + QLatin1Char(' ') + prefix + unit;
}

}  // namespace

RegulatorPicker::RegulatorPicker(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Otherwise Enter would add the typed text as an item, and items would no longer match
    // library_.
    setInsertPolicy(QComboBox::NoInsert);
    // The box keeps its width whatever names the library brings.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(14);
    // fitPopups casts the delegates of both lists to PartDelegate, so both must be set before
    // retranslate runs below.
    setItemDelegate(new PartDelegate(this));
    // The search works on the box's own model, so its matches are these same items and no second
    // list needs keeping.
    search_ = new PartCompleter(model(), this);
    search_->setCompletionRole(SearchRole);
    search_->setFilterMode(Qt::MatchContains);
    search_->setCaseSensitivity(Qt::CaseInsensitive);
    search_->setCompletionMode(QCompleter::PopupCompletion);
    search_->setMaxVisibleItems(12);
    setCompleter(search_);
    // A view does not own its delegate; the popup as parent deletes it.
    search_->popup()->setItemDelegate(new PartDelegate(search_->popup()));
    // Enter in the search's list with no match picked takes the first one found.
    search_->popup()->installEventFilter(this);
    // The entry for one's own numbers, which setLibrary never removes; retranslate gives it its
    // text.
    addItem(QString());
    // This signal comes from the user's choice only, not from setCurrentIndex, and also when the
    // current item is picked again.
    connect(this, &QComboBox::activated, this, [this](int item) { choose(item); });
    // Enter raises both signals, this one first. By the second, the line again reads what showPart
    // wrote, so applyTyped returns at once.
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { applyTyped(true); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { applyTyped(false); });
    retranslate();
}

bool RegulatorPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_->popup() && event->type() == QEvent::KeyPress) {
        // With a match highlighted, Enter goes on to the list, which picks that match. Without one
        // it is used up here, so the list does not handle it as well.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !search_->popup()->currentIndex().isValid()) {
            search_->popup()->hide();
            applyTyped(true);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void RegulatorPicker::setLibrary(rd::RegulatorLibrary library, const QString& error) {
    // Pointers from currentPart lead into the old library and must not be used after this.
    library_ = std::move(library);
    error_ = error;
    // Items are removed from the end down to item 0, then added in library order. part_ stays, so
    // a part the new library lacks is shown as not in it; neither partChanged nor partChosen is
    // sent.
    showing_ = true;
    while (count() > 1) removeItem(count() - 1);
    for (const rd::Regulator& part : library_) {
        addItem(Text(part.name));
        const int item = count() - 1;
        setItemData(item, PartSearchText(part), SearchRole);
        setItemData(item, Description(part), DescriptionRole);
    }
    showing_ = false;
    retranslate();
}

// Looked up afresh at each call, so no pointer is kept across setLibrary.
const rd::Regulator* RegulatorPicker::currentPart() const {
    if (part_.trimmed().isEmpty()) return nullptr;
    return rd::FindRegulator(library_, part_.trimmed().toStdString());
}

void RegulatorPicker::setPart(const QString& name) {
    // A listener to partChanged may set the same name again without starting a loop.
    if (name == part_) return;
    part_ = name;
    // The labels belonged to the former part; the new one counts as unedited until
    // setFieldsOffPart is called again.
    offPart_.clear();
    showPart();
    emit partChanged();
}

void RegulatorPicker::setFieldsOffPart(const QStringList& labels) {
    // Leaves the line alone when nothing changed; showPart would overwrite what the user is typing
    // there.
    if (labels == offPart_) return;
    offPart_ = labels;
    showPart();
}

int RegulatorPicker::itemOf(const rd::Regulator* part) const {
    if (part == nullptr) return 0;
    // Works only for a pointer into library_ itself, not for a copy of an entry. The third part
    // lies 2 past the start and is item 3.
    return static_cast<int>(part - library_.data()) + 1;
}

void RegulatorPicker::choose(int item) {
    if (showing_) return;
    const QString before = part_;
    offPart_.clear();
    // With 40 parts, items 1 to 40 are parts; any other number means one's own numbers.
    if (item <= 0 || item > static_cast<int>(library_.size())) {
        // Numbers of one's own: the fields keep what they hold.
        part_.clear();
        showPart();
    } else {
        const auto index = static_cast<std::size_t>(item - 1);
        part_ = Text(library_[index].name);
        showPart();
        // Sent even for the part already chosen, which is how its numbers are put back after
        // typing over them. partChanged follows, and only if the name is another.
        emit partChosen(item - 1);
    }
    if (part_ != before) emit partChanged();
}

void RegulatorPicker::applyTyped(bool enter) {
    if (showing_) return;
    const QString typed = lineEdit()->text().trimmed();
    // Without this, merely leaving a line that shows a part's name would choose it again and
    // refill the fields.
    if (typed == shown_.trimmed()) return;  // nothing typed over what the line shows
    if (typed.compare(customText(), Qt::CaseInsensitive) == 0) {
        choose(0);
        return;
    }
    // A whole name or alias counts on Enter and on leaving the line alike; a fragment needs Enter,
    // so leaving never picks a part by guesswork.
    const rd::Regulator* named =
        typed.isEmpty() ? nullptr : rd::FindRegulator(library_, typed.toStdString());
    if (named != nullptr) {
        choose(itemOf(named));
        return;
    }
    if (enter && !typed.isEmpty()) {
        for (int item = 1; item < count(); ++item) {
            // The same text and letter-case rule the search list uses, in library order, so the
            // part taken is the first match.
            if (itemData(item, SearchRole).toString().contains(typed, Qt::CaseInsensitive)) {
                choose(item);
                return;
            }
        }
    }
    showPart();
}

// Clears showing_ at its end rather than restoring it, so a caller that set it must have finished
// its own changes first.
void RegulatorPicker::showPart() {
    showing_ = true;
    const rd::Regulator* part = currentPart();
    // Comes before the text, because setting the item writes that item's name into the line. A
    // part not in the library gets item 0, with its own name written over it.
    setCurrentIndex(itemOf(part));
    if (part != nullptr && edited()) {
        setEditText(tr("%1 (edited)").arg(Text(part->name)));
    } else if (part == nullptr && !part_.trimmed().isEmpty()) {
        setEditText(tr("%1 (not in the library)").arg(part_.trimmed()));
    } else {
        setEditText(itemText(currentIndex()));
    }
    // applyTyped compares the line with this to tell typing from what was put there.
    shown_ = lineEdit()->text();
    lineEdit()->setCursorPosition(0);
    showing_ = false;
    updateTip();
}

// applyTyped compares typed text with this too, so typing the label chooses the first entry.
QString RegulatorPicker::customText() const {
    return error_.isEmpty() ? tr("Custom") : tr("Custom (library not read)");
}

void RegulatorPicker::retranslate() {
    showing_ = true;
    setItemText(0, customText());
    setItemData(0, error_.isEmpty() ? tr("the numbers typed in the fields") : QString(),
                DescriptionRole);
    // Empty, so no typed fragment finds the first entry.
    setItemData(0, QString(), SearchRole);
    for (int item = 1; item < count(); ++item) {
        setItemData(item, partTip(library_[static_cast<std::size_t>(item - 1)]), Qt::ToolTipRole);
    }
    lineEdit()->setPlaceholderText(tr("type to search"));
    showing_ = false;
    showPart();
    // Last, since it measures the texts set above.
    fitPopups();
}

// The lists are as wide as their longest entry with its description, so that none is cut.
void RegulatorPicker::fitPopups() {
    const QFontMetrics fm(view()->font());
    int names = 0;
    int descriptions = 0;
    for (int item = 0; item < count(); ++item) {
        names = std::max(names, fm.horizontalAdvance(itemText(item)));
        // The longest name and the longest description may come from different entries; the width
        // holds both together.
        descriptions = std::max(descriptions,
                                fm.horizontalAdvance(itemData(item, DescriptionRole).toString()));
    }
    for (QAbstractItemView* list : {view(), search_->popup()}) {
        static_cast<PartDelegate*>(list->itemDelegate())->nameWidth = names;
    }
    // Names of 100 pixels, descriptions of 300 and an average character of 7 give 100 + 300 + 9 *
    // 7 = 463, plus the scroll bar.
    const int width = names + descriptions + (PartDelegate::Gap + 6) * fm.averageCharWidth() +
                      view()->verticalScrollBar()->sizeHint().width();
    view()->setMinimumWidth(width);
    search_->popup()->setMinimumWidth(width);
}

QString RegulatorPicker::partTip(const rd::Regulator& part) const {
    // Both texts go in by one call, so a "%2" in a name is not replaced.
    QString tip = QStringLiteral("<p><b>%1</b> — %2</p>")
                      .arg(Html(part.name), Description(part).toHtmlEscaped());
    const auto spread = [&](const rd::Spread& numbers, QChar unit) {
        return tr("typ %1, min %2, max %3")
            .arg(Quantity(numbers.typ, unit), Quantity(numbers.min, unit),
                 Quantity(numbers.max, unit))
            .toHtmlEscaped();
    };
    // This paragraph stays open for the conditions and the note, and is closed where the pin
    // current begins.
    tip += QStringLiteral("<p>") + tr("Reference: %1").arg(spread(part.vref, QLatin1Char('V')));
    if (!part.notes.vrefConditions.empty())
        tip += QStringLiteral("<br>") + Html(part.notes.vrefConditions);
    if (!part.notes.vrefNote.empty()) tip += QStringLiteral("<br>") + Html(part.notes.vrefNote);
    tip +=
        QStringLiteral("</p><p>") + tr("Pin current: %1").arg(spread(part.ipin, QLatin1Char('A')));
    if (!part.notes.ipinNote.empty()) tip += QStringLiteral("<br>") + Html(part.notes.ipinNote);
    tip += QStringLiteral("</p><p>") +
           tr("Topology: %1").arg(QString::fromLatin1(rd::TopologyName(part.topology))) +
           QStringLiteral("</p>");
    tip += standingTip(part);
    tip += QStringLiteral("<p>") + tr("Source: %1").arg(Html(part.source.title));
    if (!part.source.revision.empty()) tip += QStringLiteral("<br>") + Html(part.source.revision);
    if (!part.source.table.empty()) tip += QStringLiteral("<br>") + Html(part.source.table);
    if (!part.source.url.empty()) tip += QStringLiteral("<br>") + Html(part.source.url);
    if (part.fromUserFile)
        tip += QStringLiteral("<br>") + tr("From your library: %1").arg(Html(part.file));
    tip += QStringLiteral("</p>");
    return tip;
}

// What the datasheet's example proves of the entry, and the limits that cover no temperature.
QString RegulatorPicker::standingTip(const rd::Regulator& part) const {
    QString tip = QStringLiteral("<p>");
    if (rd::ProvenByExample(part)) {
        // Read without a test of its own: ProvenByExample must hold only for a part that has an
        // example.
        const rd::Regulator::Example& example = *part.example;
        const auto ohms = [](double value) { return Quantity(value, QChar(0x03A9)); };
        const auto volts = [](double value) { return Quantity(value, QLatin1Char('V')); };
        // The computed output is rounded to four decimals, 3.29876 to 3.2988, as Quantity would
        // otherwise print every digit of it.
        tip += tr("Proven by its datasheet's example: R1 = %1 and R2 = %2 give %3 with the typical "
                  "reference and pin current, where the datasheet states %4 (%5).")
                   .arg(ohms(example.r1), ohms(example.r2),
                        volts(std::round(rd::ExampleOutput(part) * 1e4) / 1e4), volts(example.vout),
                        Text(example.source))
                   .toHtmlEscaped();
    } else {
        tip += tr("Not proven by a datasheet example: %1")
                   .arg(part.noExample.empty() ? tr("none was checked") : Text(part.noExample))
                   .toHtmlEscaped();
    }
    // Independent of the example: a proven part can carry this warning too.
    const std::string at25 = rd::LimitsAt25CText(part);
    if (!at25.empty()) {
        tip += QStringLiteral("<br><b>") +
               tr("Limits that hold at 25 °C only: %1. The worst case takes them as written; it "
                  "does not cover their drift over temperature.")
                   .arg(Text(at25))
                   .toHtmlEscaped() +
               QStringLiteral("</b>");
    }
    return tip + QStringLiteral("</p>");
}

void RegulatorPicker::updateTip() {
    const rd::Regulator* part = currentPart();
    QString tip;
    // The first case that holds wins: a library error hides all else, then a part found, then a
    // name the library lacks, then the hint on searching.
    if (!error_.isEmpty()) {
        tip = QStringLiteral("<p>%1</p><p>%2</p>")
                  .arg(tr("The regulator library could not be read, so no part is offered:"),
                       error_.toHtmlEscaped());
    } else if (part != nullptr) {
        tip = partTip(*part);
        if (edited()) {
            tip += QStringLiteral("<p><b>%1</b></p>")
                       .arg(tr("Typed over: %1. The listing runs on the fields as they stand; "
                               "choose the "
                               "part again to put its numbers back.")
                                .arg(offPart_.join(QStringLiteral(", ")))
                                .toHtmlEscaped());
        }
    } else if (!part_.trimmed().isEmpty()) {
        tip = QStringLiteral("<p>%1</p>")
                  .arg(tr("%1 is not in the regulator library: the fields hold the numbers "
                          "they were given.")
                           .arg(part_.trimmed())
                           .toHtmlEscaped());
    } else {
        tip = QStringLiteral("<p>%1</p>")
                  .arg(tr("A part of the regulator library fills the topology, Vsense and pin "
                          "current with its datasheet numbers. Type part of a name (317, tps56), "
                          "a maker or a kind to search; Enter takes the first part found.")
                           .toHtmlEscaped());
    }
    setToolTip(tip);
}

}  // namespace rezmora::designer
