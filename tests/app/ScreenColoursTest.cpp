// The colours the main window shows, read back from what it draws: a marked drop-down list,
// the group boxes' inside and the tolerance caption on its frame line.

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QStyleOptionComboBox>

#include <string>

#include "MainWindowFixture.h"

namespace {

// --- colours on the screen -----------------------------------------------------------------

using ColoursOnScreen = MainWindowTest;

const QColor Pink(255, 224, 224);
const QColor White(255, 255, 255);
const QColor Ground(236, 233, 216);

std::string Rgb(const QColor& c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

// What the widget shows, read back in its own (logical) coordinates.
class Picture {
public:
    explicit Picture(QWidget* widget) : image_(widget->grab().toImage()) {}

    QColor at(int x, int y) const {
        const qreal ratio = image_.devicePixelRatio();
        return image_.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    }

    // The share of the area's pixels that have exactly the colour.
    double share(const QRect& area, const QColor& colour) const {
        const qreal ratio = image_.devicePixelRatio();
        const QRect pixels(static_cast<int>(area.x() * ratio), static_cast<int>(area.y() * ratio),
                           static_cast<int>(area.width() * ratio),
                           static_cast<int>(area.height() * ratio));
        int same = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                same += image_.pixelColor(x, y) == colour;
            }
        }
        return static_cast<double>(same) / (pixels.width() * pixels.height());
    }

private:
    QImage image_;
};

// The face of a drop-down list: where it shows its text, beside the arrow.
QRect Face(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, combo);
}

// Scaled up, the frame's smoothed edge may reach into the face's outermost device pixels.
constexpr double Solid = 0.95;

TEST_F(ColoursOnScreen, combo_box_marked_for_a_missing_tolerance_is_solid_pink_until_chosen) {
    click(form->Button1);
    for (QComboBox* combo : {form->ComboBox1, form->ComboBox2}) {
        EXPECT_GE(Picture(combo).share(Face(combo), Pink), Solid)
            << combo->objectName().toStdString();
    }

    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    ASSERT_EQ(form->ComboBox1->currentText(), "5%");
    // The text "5%" covers part of the face; the rest is white.
    EXPECT_GT(Picture(form->ComboBox1).share(Face(form->ComboBox1), White), 0.6);
    EXPECT_GE(Picture(form->ComboBox2).share(Face(form->ComboBox2), Pink), Solid);
}

TEST_F(ColoursOnScreen, group_boxes_show_the_window_colour_inside) {
    click(form->RadioButton1);
    for (QGroupBox* box : {form->GroupBox1, form->GroupBox2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const Picture picture(box);
        const int w = box->width();
        const int h = box->height();
        for (const QPoint inside : {QPoint(4, h / 2), QPoint(w - 5, h / 2), QPoint(w / 2, h - 5)}) {
            EXPECT_EQ(Rgb(picture.at(inside.x(), inside.y())), Rgb(Ground))
                << inside.x() << ", " << inside.y();
        }
    }
}

TEST_F(ColoursOnScreen, tolerance_caption_sits_on_the_frame_line_clear_of_the_buttons) {
    QGroupBox* box = form->GroupBox2;
    const Picture picture(box);

    // The top line, read right of the caption: its first and last row.
    const int right = box->width() - 5;
    int lineTop = 0;
    while (lineTop < box->height() && picture.at(right, lineTop) == Ground) ++lineTop;
    int lineBottom = lineTop;
    while (lineBottom + 1 < box->height() && picture.at(right, lineBottom + 1) != Ground) {
        ++lineBottom;
    }
    ASSERT_LT(lineTop, box->height() / 2);

    // The caption's glyphs: rows with ink under the caption but not all across it (the line).
    const int captionLeft = 8 + 2;
    const int captionRight = 8 + QFontMetrics(box->font()).horizontalAdvance(box->title()) - 2;
    int inkTop = -1;
    int inkBottom = -1;
    for (int y = 0; y < box->height() / 2; ++y) {
        int ink = 0;
        for (int x = captionLeft; x <= captionRight; ++x) ink += picture.at(x, y) != Ground;
        if (ink > 0 && ink <= captionRight - captionLeft) {
            if (inkTop < 0) inkTop = y;
            inkBottom = y;
        }
    }
    EXPECT_LT(inkTop, lineTop);
    EXPECT_GT(inkBottom, lineBottom);
    EXPECT_LT(lineBottom, form->RadioButton3->y());
}

}  // namespace
