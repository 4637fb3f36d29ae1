// Indicator texts as both programs exchange them.
#include "xoq_indicator.h"

#include <gtest/gtest.h>

namespace {

// State texts match exactly and by case: only the four lower-case spellings give their own state,
// while the other rows, "True" and the empty text among them, fall back to False.
TEST(Indicator, StateTexts)
{
    struct Row {
        const char *text;
        XoqIndicator::State state;
    };
    const QList<Row> rows{
        {"false", XoqIndicator::False},
        {"false_to_true", XoqIndicator::FalseToTrue},
        {"true", XoqIndicator::True},
        {"true_to_false", XoqIndicator::TrueToFalse},
        {"TRUE_TO_FALSE", XoqIndicator::False},
        {"True", XoqIndicator::False},
        {"", XoqIndicator::False},
        {"on", XoqIndicator::False},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(XoqIndicator::stateFromString(row.text), row.state) << row.text;
    }
    // Writing a state and reading it back must give the same state, so both directions have to use
    // the same spellings.
    for (auto s : {XoqIndicator::False, XoqIndicator::FalseToTrue, XoqIndicator::True,
                   XoqIndicator::TrueToFalse}) {
        EXPECT_EQ(XoqIndicator::stateFromString(XoqIndicator::stateToString(s)), s);
    }
    // A number outside the enum gives an empty text, which the table above reads back as False.
    EXPECT_EQ(XoqIndicator::stateToString(static_cast<XoqIndicator::State>(7)), "");
}

TEST(Indicator, TypeTexts)
{
    XoqIndicator ind(XoqIndicator::Type::Stream, XoqIndicator::FalseToTrue);
    EXPECT_EQ(ind.typeToString(), "stream");
    EXPECT_EQ(ind.stateToString(), "false_to_true");
    ind.type = XoqIndicator::Type::Session;
    EXPECT_EQ(ind.typeToString(), "session");
    ind.type = XoqIndicator::Type::Tunnel;
    EXPECT_EQ(ind.typeToString(), "tunnel");
    ind.type = static_cast<XoqIndicator::Type>(9);
    // An unknown type throws where an unknown state gives an empty text.
    EXPECT_THROW(ind.typeToString(), const char *);
}

} // namespace
