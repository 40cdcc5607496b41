#ifndef VEXTA_TESTS_SUPPORT_CASENAME_H
#define VEXTA_TESTS_SUPPORT_CASENAME_H

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vexta::test {

// The name of a parameterised case, made from a text in the one style of the tree: the text's
// words, each begun with a capital, run together ("plain text", "plain_text" and "plainText"
// all give "PlainText"). Letters and digits only, so gtest and ctest take it as it is.
std::string caseName(std::string_view text);

// The same, with the characters that carry a meaning in DOS names and patterns spelled out as
// words ("*.*" gives "StarDotStar"), so that cases that differ only in them keep apart.
std::string spelledCaseName(std::string_view text);

// The name generator of a suite whose cases carry a `name`.
struct ByName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return caseName(info.param.name);
    }
};

}  // namespace vexta::test

#endif
