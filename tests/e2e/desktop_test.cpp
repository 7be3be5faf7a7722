// The program as a desktop user meets it: the formula history kept between runs.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {
using namespace e2e;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The history in a folder of the test's own, named by XDG_STATE_HOME.
class HistoryEndToEnd : public EndToEnd {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/plot3d-e2e-state-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        StateHome = tmpl;
        EndToEnd::SetUp();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        Shell("rm -rf '" + StateHome + "'");
    }
};

TEST_F(HistoryEndToEnd, AFormulaTypedInOneRunIsRecalledInTheNext) {
    TypeText("sin x * cos z");
    Keys("Return", {"Enter"});
    EXPECT_EQ(ReadFile(StateHome + "/plot3d/history"), "sin x * cos z\n");
    Shell("xdotool key Escape");
    ASSERT_EQ(WaitExit(), 0);

    StartProgram();
    ExpectShowsScript("the formula window opens empty");
    Keys("Up", {"text:sin x * cos z"});
    Keys("Return", {"Enter"});
    ExpectShowsScript("the recalled formula drawn");
    Keys("F3", {"F3"});
    TypeText("x*z");
    Keys("Return", {"Enter"});
    EXPECT_EQ(ReadFile(StateHome + "/plot3d/history"), "sin x * cos z\nx*z\n");
}

TEST_F(HistoryEndToEnd, AHistoryThatIsNoFileIsPassedOver) {
    // A pipe in the file's place would hold a program that waited to read it.
    EndToEnd::TearDown();
    mkdir((StateHome + "/plot3d").c_str(), 0700);
    ASSERT_EQ(mkfifo((StateHome + "/plot3d/history").c_str(), 0600), 0);
    StartProgram();
    Keys("Up", {""});
    TypeText("x");
    Keys("Return", {"Enter"});
    ExpectShowsScript("the program goes on");
}
} // namespace
