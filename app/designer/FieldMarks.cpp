#include "app/designer/FieldMarks.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "app/designer/InputTable.h"
#include "forms/Colors.h"

namespace rezmora::designer {

void FieldMarks::mark(const std::vector<QWidget*>& fields, const QString& message) {
    for (QWidget* field : fields) {
        forms::SetColor(field, forms::FieldPink);
        field->setToolTip(message);
        marked_.push_back(field);
    }
}

void FieldMarks::clear() {
    for (QWidget* field : marked_) {
        field->setPalette(QPalette());
        setHelpTip(field);
    }
    marked_.clear();
}

bool FieldMarks::isMarked(const QWidget* field) const {
    return std::find(marked_.begin(), marked_.end(), field) != marked_.end();
}

void FieldMarks::setHelpTip(QWidget* field) const {
    for (const InputField& input : InputFields()) {
        if (input.tip != nullptr && ControlOf(input, w_) == field) field->setToolTip(tr(input.tip));
    }
}

}  // namespace rezmora::designer
