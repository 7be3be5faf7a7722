// The renderer run as a process, where its bounds and its ends show: a GIF and a run's work
// refused past their bounds with nothing written, SIGTERM and a reader that leaves answered with
// one line and a documented code, and every failure of a file told with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/files.h"

extern char** environ;

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

struct Ended {
    int Code = -1;  // the exit code, or -1 when a signal ended it
    int Signal = 0; // the signal that ended it
    std::string Errors;
};

class RenderProcess : public testing::Test {
  protected:
    TempFolder Folder{"bounds"};
    const std::string& Dir = Folder.Path;
    void SetUp() override { ASSERT_FALSE(Dir.empty()); }
    std::string At(const char* name) const { return Folder.At(name); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(Dir.c_str())) {
            while (const dirent* e = readdir(d))
                if (const std::string n = e->d_name; n != "." && n != "..") names.push_back(n);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Starts the renderer with its standard output on `out` (-1: the test's); its errors go to
    // a file read by Wait.
    pid_t Start(std::vector<std::string> args, int out = -1) {
        args.insert(args.begin(), PLOT3D_RENDER_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, At("errors").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
        pid_t child = -1;
        EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }
    Ended Wait(pid_t child) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {}
        Ended e;
        if (WIFEXITED(status)) e.Code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) e.Signal = WTERMSIG(status);
        e.Errors = Slurp(At("errors"));
        return e;
    }
    Ended Run(std::vector<std::string> args, int out = -1) { return Wait(Start(args, out)); }
};

// One line, the renderer's, saying `reason`.
void ExpectOneLine(const Ended& e, const std::string& reason) {
    EXPECT_EQ(e.Errors.rfind("plot3d-render: ", 0), 0u) << e.Errors;
    EXPECT_NE(e.Errors.find(reason), std::string::npos) << e.Errors;
    EXPECT_EQ(e.Errors.find('\n'), e.Errors.size() - 1) << e.Errors;
}

std::vector<std::string> Words(std::vector<std::string> args, const char* word, int times) {
    for (int i = 0; i < times; ++i) args.emplace_back(word);
    return args;
}

TEST_F(RenderProcess, AGifPastItsBoundIsRefusedAndWhatWasThereStays) {
    Spit(At("t.gif"), "old");
    const Ended refused =
        Run({"--most-frames", "10", "--gif", At("t.gif"), "sin x * cos z", "PgDn*24"});
    EXPECT_EQ(refused.Code, 6);
    ExpectOneLine(refused, "bound of 10 frames");
    EXPECT_EQ(Slurp(At("t.gif")), "old");
    // Within the bound the GIF is written, and replaces the old file.
    EXPECT_EQ(Run({"--most-frames", "25", "--gif", At("t.gif"), "sin x * cos z", "PgDn*24"}).Code,
              0);
    EXPECT_EQ(Slurp(At("t.gif")).substr(0, 6), "GIF89a");
    // Only the temporary file's own name was ever used beside it.
    EXPECT_EQ(Run({"--most-frames", "x", "--gif", At("u.gif"), "x"}).Code, 2);
    EXPECT_FALSE(Exists(At("u.gif")));
}

TEST_F(RenderProcess, ARunPastItsPointsIsRefusedWithNothingWritten) {
    // A frame of the initial view is about 20,000 points: the fifth frame passes 100,000.
    const std::vector<std::string> pages = Words({}, "PgDn", 12);
    std::vector<std::string> png = {"--most-points", "100000", At("o.png"), "sin x * cos z"};
    png.insert(png.end(), pages.begin(), pages.end());
    const Ended refused = Run(png);
    EXPECT_EQ(refused.Code, 6);
    ExpectOneLine(refused, "more than 100000 points");
    EXPECT_FALSE(Exists(At("o.png")));
    png[1] = "1000000";
    EXPECT_EQ(Run(png).Code, 0);
    EXPECT_TRUE(Exists(At("o.png")));
    // The same bound holds a replay and a GIF.
    ASSERT_EQ(Run({"--recipe", At("r.txt"), "sin x * cos z", "PgDn*12"}).Code, 0);
    EXPECT_EQ(Run({"--most-points", "100000", "--replay", At("r.txt"), At("r.png")}).Code, 6);
    EXPECT_EQ(Run({"--most-points", "100000", "--gif", At("r.gif"), "x", "PgDn*12"}).Code, 6);
    EXPECT_FALSE(Exists(At("r.png")) || Exists(At("r.gif")));
    // The default bound refuses a frame of 1.3 G points at once.
    const Ended dense = Run({"--recipe", At("d.txt"), "sin x * cos z", "F2", "Space", "text:0.001",
                             "Enter", "Down", "Space", "text:0.0001", "Enter", "Esc"});
    EXPECT_EQ(dense.Code, 6);
    ExpectOneLine(dense, "--unbounded");
    // Rows too long for their memory (2 M points: about 100 MB) are refused whatever the bound
    // on points.
    const Ended rows = Run({"--most-points", "999999999999", "--recipe", At("d.txt"),
                            "sin x * cos z", "F2", "Down", "Space", "text:.00001", "Enter", "Esc"});
    EXPECT_EQ(rows.Code, 6);
    ExpectOneLine(rows, "a row of the run's frames would hold more than 1048576 points");
}

TEST_F(RenderProcess, SigtermEndsALongRunWithOneLineAndNoOutput) {
    // About 1.3 G points a frame, ten thousand frames: hours, unless stopped.
    Spit(At("slow.txt"), "plot3d 1\nsin x * cos z\nF2\nSpace\ntext:0.001\nEnter\nDown\nSpace\n"
                         "text:0.0001\nEnter\nEsc\nPgDn*9999\ncheck crc32 5efcadea\n");
    const std::vector<std::vector<std::string>> commands = {
        {"--unbounded", "--replay", At("slow.txt"), At("out")},
        {"--unbounded", "--replay", At("slow.txt"), At("out"), "--gif"},
        // A quick run, and then the largest picture, seconds of making it.
        {"--size", "16384x4096", At("out"), "sin x * cos z"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[1]);
        const pid_t child = Start(command);
        while (!Catches(child, SIGTERM)) usleep(1000);
        usleep(100000); // into the first frame, or the picture
        ASSERT_EQ(kill(child, SIGTERM), 0);
        const Ended e = Wait(child);
        EXPECT_EQ(e.Code, 128 + SIGTERM);
        ExpectOneLine(e, "stopped by SIGTERM");
        // Nothing of the run is left: no picture, no temporary file beside it.
        EXPECT_EQ(Entries(), (std::vector<std::string>{"errors", "slow.txt"}));
    }
}

TEST_F(RenderProcess, AReaderThatLeavesIsToldWithOneLine) {
    const std::vector<std::vector<std::string>> commands = {
        {"--raw", "/dev/stdout", "sin x * cos z", "PgDn"},
        {"/dev/stdout", "sin x * cos z", "PgDn"},
        {"--gif", "/dev/stdout", "sin x * cos z", "PgDn*24"},
        {"--recipe", "-", "sin x * cos z", "PgDn"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        close(fds[0]); // the reader has left before the first byte
        const Ended e = Run(command, fds[1]);
        close(fds[1]);
        EXPECT_EQ(e.Signal, 0);
        EXPECT_EQ(e.Code, 1);
        ExpectOneLine(e, "Broken pipe");
    }
}

TEST_F(RenderProcess, EveryFileFailureKeepsItsReason) {
    ASSERT_EQ(Run({"--recipe", At("r.txt"), "x*z", "Up"}).Code, 0);
    ASSERT_EQ(mkdir(At("folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("loop", At("loop").c_str()), 0);
    const struct {
        std::vector<std::string> Args;
        int Code;
        std::string Reason;
    } cases[] = {
        {{"--replay", At("r.txt"), "/dev/full"}, 1, "No space left on device"},
        {{"--replay", At("r.txt"), "/dev/full", "--gif"}, 1, "No space left on device"},
        {{"--replay", At("folder"), At("o.png")}, 1, "Is a directory"},
        {{"--replay", At("loop"), At("o.png")}, 1, "Too many levels of symbolic links"},
        {{"--replay", At("r.txt"), At("loop")}, 1, "Too many levels of symbolic links"},
        {{"--replay", At("none.txt"), At("o.png")}, 1, "No such file or directory"},
        {{"--replay", At("big.txt"), At("o.png")}, 2, "longer than 32 MiB"},
        {{"--replay", At("long.txt"), At("o.png")}, 2, "long"},
        {{"--replay", At("cut.png"), At("o.png")}, 2, "cut short"},
    };
    Spit(At("big.txt"), std::string((33 << 20), 'x'));
    Spit(At("long.txt"), "plot3d 1\nx\n" + std::string(65536, 'x'));
    ASSERT_EQ(Run({"--replay", At("r.txt"), At("whole.png")}).Code, 0);
    Spit(At("cut.png"), Slurp(At("whole.png")).substr(0, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[1] + " " + c.Args[2]);
        const Ended e = Run(c.Args);
        EXPECT_EQ(e.Code, c.Code);
        ExpectOneLine(e, c.Reason);
    }
}
} // namespace
