// A part of the regulator library in the designer's fields: the fields run on the very numbers
// the part gives the command line, and typing over one of them is told apart from a unit or a
// blank typed beside the same number.

#include <gtest/gtest.h>

#include <vector>

#include "app/designer/DesignerInputs.h"
#include "app/designer/RegulatorParts.h"
#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/RegulatorLibrary.h"

namespace {

namespace rd = rezmora::design;
using rezmora::designer::DesignerInputs;

TEST(RegulatorParts, exact_si_text_is_short_and_reads_back_as_the_same_double) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {50e-6, "50u"},     {-80e-9, "-80n"}, {0.15e-6, "150n"}, {1.6e-9, "1.6n"},
        {-0.1e-6, "-100n"}, {0.4e-9, "400p"}, {6.5e-6, "6.5u"},  {0, "0"},
        {1.25, "1.25"},     {0.8, "800m"},    {120e-6, "120u"},  {1e-15, "1e-15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rezmora::designer::ExactSiText(c.value).toStdString(), c.text) << c.value;
        EXPECT_EQ(rd::ParseSiNumber(rezmora::designer::ExactSiText(c.value).toStdString()),
                  c.value);
    }
}

// Every part of the shipped library, filled into the fields, runs as --regulator runs it.
TEST(RegulatorParts, every_part_in_the_fields_is_the_part_the_command_line_takes) {
    const rd::RegulatorLibrary library = rd::LoadRegulatorLibrary();
    ASSERT_FALSE(library.empty());
    for (const rd::Regulator& part : library) {
        SCOPED_TRACE(part.name);
        const DesignerInputs in = rezmora::designer::WithPart(DesignerInputs{}, part);
        EXPECT_EQ(in.regulator.toStdString(), part.name);
        EXPECT_TRUE(rezmora::designer::FieldsOffPart(in, part).empty());

        const rd::DesignRequest fields =
            rd::ParseDesignOptions(rezmora::designer::ToOptionTexts(in));
        rd::DesignOptionTexts byName = rezmora::designer::ToOptionTexts(DesignerInputs{});
        byName.regulator = part.name;
        byName.vsense.reset();
        byName.vsenseMin.reset();
        byName.vsenseMax.reset();
        byName.topology.reset();
        const rd::DesignRequest named = rd::ParseDesignOptions(byName);
        EXPECT_EQ(fields.topology, named.topology);
        EXPECT_EQ(fields.vs.typ, named.vs.typ);
        EXPECT_EQ(fields.vs.min, named.vs.min);
        EXPECT_EQ(fields.vs.max, named.vs.max);
        EXPECT_EQ(fields.ipin.typ, named.ipin.typ);
        EXPECT_EQ(fields.ipin.min, named.ipin.min);
        EXPECT_EQ(fields.ipin.max, named.ipin.max);
    }
}

TEST(RegulatorParts, fields_typed_over_are_told_from_the_same_number_written_otherwise) {
    rd::Regulator part;
    part.name = "X1";
    part.topology = rd::Topology::Adj;
    part.vref = {1.25, 1.2, 1.3};
    part.ipin = {50e-6, 0, 100e-6};
    const DesignerInputs filled = rezmora::designer::WithPart(DesignerInputs{}, part);

    struct Case {
        QString DesignerInputs::*field;
        const char* text;
        std::vector<std::string> off;
    };
    const Case cases[] = {
        {&DesignerInputs::vsenseMin, "1.20 V", {}},  // the same number with its unit
        {&DesignerInputs::ipin, " 50 uA", {}},
        {&DesignerInputs::ipinMax, "0.0001", {}},
        {&DesignerInputs::vsenseMin, "1.21", {"--vsense-min"}},
        {&DesignerInputs::vsense, "abc", {"--vsense"}},
        // An empty limit is the typical value, which the part's limit is not.
        {&DesignerInputs::ipinMin, "", {"--ipin-min"}},
        {&DesignerInputs::topology, "fb", {"--topology"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DesignerInputs in = filled;
        in.*c.field = QString::fromUtf8(c.text);
        std::vector<std::string> off;
        for (const char* option : rezmora::designer::FieldsOffPart(in, part))
            off.emplace_back(option);
        EXPECT_EQ(off, c.off);
    }
    // No pin current at all is a part's pin current only where the part has none.
    DesignerInputs none = filled;
    none.ipin = none.ipinMin = none.ipinMax = "";
    part.ipin = {0, 0, 0};
    EXPECT_TRUE(rezmora::designer::FieldsOffPart(none, part).empty());
}

}  // namespace
