#pragma once
// The engine's refusal of an input, said in the window's own words and language: its field
// labels, its units and choices, the ends of its from/to fields, and no option syntax. Built
// from what went wrong and the values involved (DesignOptionError::fault()); only a refusal
// the engine says in its sentence alone keeps that sentence, its options named by their labels.

#include <QCoreApplication>
#include <QString>

#include "app/designer/DesignerWidgets.h"
#include "design/OptionError.h"

namespace rezmora::designer {

class OptionMessage {
    // Its texts are the window's own.
    Q_DECLARE_TR_FUNCTIONS(rezmora::designer::DesignerWindow)

public:
    // "Window: the upper end is empty"; the choices are named as the widgets show them.
    static QString Describe(const rezmora::design::DesignOptionError& error,
                            const DesignerWidgets& widgets);

private:
    // What is wrong, without the field's label: with the value alone, with the value against
    // another field or the values it leaves, or with a stock list.
    static QString Sentence(const rezmora::design::DesignOptionError& error,
                            const DesignerWidgets& widgets);
    static QString ValueSentence(const rezmora::design::DesignOptionError& error);
    static QString RelationSentence(const rezmora::design::DesignOptionError& error,
                                    const DesignerWidgets& widgets);
    // A stock list that cannot be used, or one of its lines.
    static QString StockSentence(const rezmora::design::OptionFault& fault);
    // The value at fault as the sentence names it: quoted, or one end of a from/to pair.
    static QString Subject(const rezmora::design::OptionFault& fault);
};

}  // namespace rezmora::designer
