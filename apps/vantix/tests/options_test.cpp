// The program's command line.

#include <vantix/options.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vantix::Options;
using vantix::parseOptions;

TEST(Options, EveryOptionInBothForms) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--open", "a.vxd", "--load", "m1", "--load=m2", "--script", "s1",
                              "--script=s2", "--save=b.vxd", "--export-dxf", "c.dxf", "--list"},
                             o, error))
        << error;
    EXPECT_EQ(o.open, "a.vxd");
    EXPECT_EQ(o.modules, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(o.scripts, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(o.save, "b.vxd");
    EXPECT_EQ(o.exportDxf, "c.dxf");
    EXPECT_TRUE(o.list);
    EXPECT_FALSE(o.help);
}

TEST(Options, NothingGivenMeansNothingToDo) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({}, o, error));
    EXPECT_FALSE(o.open || o.save || o.exportDxf || o.list || o.help);
    ASSERT_TRUE(parseOptions({"-h"}, o, error));
    EXPECT_TRUE(o.help);
}

TEST(Options, FaultsAreNamed) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"stray.vxd"}, "unexpected argument 'stray.vxd'"},
        {{"--open"}, "option --open needs a value"},
        {{"--save="}, "option --save needs a value"},
        {{"--list=yes"}, "option --list takes no value"},
        {{"--open", "a", "--open", "b"}, "--open may be given only once"},
        {{"--save", "a", "--save=b"}, "--save may be given only once"},
        {{"--export-dxf", "a", "--export-dxf", "b"}, "--export-dxf may be given only once"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, o, error)) << c.args.front();
        EXPECT_EQ(error, c.error);
    }
}

TEST(Options, AForgottenValueDoesNotSwallowTheNextOption) {
    Options o;
    std::string error;
    EXPECT_FALSE(parseOptions({"--save", "--list"}, o, error));
    EXPECT_EQ(error, "option --save needs a value");
    // A file whose name starts with "--" can still be named with "=".
    ASSERT_TRUE(parseOptions({"--save=--odd.vxd", "--list"}, o, error));
    EXPECT_EQ(o.save, "--odd.vxd");
    EXPECT_TRUE(o.list);
}

}  // namespace
