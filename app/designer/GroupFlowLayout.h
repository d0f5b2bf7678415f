#pragma once
// Lays the designer's input groups out left to right; a group that would not fit even at its
// least width goes under the groups above it where it stands highest (beneath a short one): a
// wide window keeps them in one row, a narrow one shows every field without scrolling sideways
// and in as little height as it can.

#include <QLayout>
#include <QList>

namespace rezmora::designer {

class GroupFlowLayout : public QLayout {
public:
    explicit GroupFlowLayout(QWidget* parent, int spacing = 6);
    ~GroupFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // The size of one row of every group.
    QSize sizeHint() const override;
    // As narrow as the widest group at its least width.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (when apply) and returns the height they take.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};

}  // namespace rezmora::designer
