#pragma once
// The designer's fields an input error marks: pink, with the error as their tip, until the
// next run clears them and gives them back their help tips.

#include <QCoreApplication>
#include <QString>
#include <vector>

class QWidget;

namespace rezmora::designer {

struct DesignerWidgets;

class FieldMarks {
    // The help tips are the window's texts.
    Q_DECLARE_TR_FUNCTIONS(rezmora::designer::DesignerWindow)

public:
    explicit FieldMarks(const DesignerWidgets& widgets) : w_(widgets) {}

    void mark(const std::vector<QWidget*>& fields, const QString& message);
    void clear();
    bool isMarked(const QWidget* field) const;

private:
    void setHelpTip(QWidget* field) const;

    const DesignerWidgets& w_;
    std::vector<QWidget*> marked_;
};

}  // namespace rezmora::designer
