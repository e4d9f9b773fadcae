// Names the instances of a parameterised test after their case's `name`
// text, so that a failure names the case: letters and digits stay, anything
// else becomes an underscore.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zorvan_test {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* text = info.param.name; *text; ++text) {
            name += std::isalnum(static_cast<unsigned char>(*text)) ? *text : '_';
        }
        return name;
    }
};

}  // namespace zorvan_test
