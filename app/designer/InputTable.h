#pragma once
// Every input of the designer in one table: the key it is kept under between runs, its member of
// DesignerInputs, the control that holds it, the option the engine's messages name it by, and
// its label, tip and placeholder. Reading and filling the controls, the edits that re-run the
// engine, the tips, the saved inputs and the fields an engine error marks all go through it, so
// that a new input is one more row.

#include <QVariant>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerWidgets.h"

class QObject;
class QSettings;
class QWidget;

namespace rezmora::designer {

// The member an input fills: a text, the window's mode or a flag.
using InputMember =
    std::variant<QString DesignerInputs::*, WindowMode DesignerInputs::*, bool DesignerInputs::*>;
// The control that holds it: a text field, a list of choices (an editable one holds its text,
// the others the data of the chosen item), a check box, a text of several lines or the list of
// the library's parts (which holds the part chosen, whatever its line shows).
using InputControl =
    std::variant<QLineEdit * DesignerWidgets::*, QComboBox * DesignerWidgets::*,
                 QCheckBox * DesignerWidgets::*, QPlainTextEdit * DesignerWidgets::*,
                 RegulatorPicker * DesignerWidgets::*>;

struct InputField {
    const char* key;  // under "inputs" in the settings; users' saved inputs depend on it
    InputMember member;
    InputControl control;
    // The option that names this field in the engine's messages, as the command line spells it,
    // and the label the window calls it by there (translated where shown); nullptr: none.
    const char* option = nullptr;
    const char* label = nullptr;
    const char* tip = nullptr;  // how to fill it, translated where shown
    const char* placeholder = nullptr;
    // An empty field gets a plain "empty" rather than the parser's "'' is not a number".
    bool required = false;
    // Whether the inputs use this field: a message about its option marks it only then.
    bool (*used)(const DesignerInputs&) = nullptr;
};

std::span<const InputField> InputFields();

QWidget* ControlOf(const InputField& field, const DesignerWidgets& widgets);
bool InUse(const InputField& field, const DesignerInputs& inputs);

DesignerInputs ReadInputs(const DesignerWidgets& widgets);
void WriteInputs(const DesignerWidgets& widgets, const DesignerInputs& inputs);
// Calls edited whenever the user changes any input.
void ConnectEdits(const DesignerWidgets& widgets, QObject* context,
                  const std::function<void()>& edited);

// The fields a message about this option marks under these inputs, and the option's label
// (untranslated; nullptr for an option the window does not know).
std::vector<QWidget*> FieldsOf(std::string_view option, const DesignerWidgets& widgets,
                               const DesignerInputs& inputs);
const char* OptionLabel(std::string_view option);
// Every option a message may name, each once.
std::vector<std::string_view> KnownOptions();
// The option's label in the window's language; an unknown option as it is spelt.
QString FieldLabel(std::string_view option);
// The engine's message with each option it names (as the command line spells them) replaced by
// the label of its field: for the refusals the engine says in its sentence alone
// (OptionMessage says the others in the window's words).
QString DescribeOptionMessage(const std::string& message);

// The inputs kept between runs; a key that is missing keeps its default.
DesignerInputs LoadInputs(QSettings& settings);
void SaveInputs(QSettings& settings, const DesignerInputs& inputs);

}  // namespace rezmora::designer
