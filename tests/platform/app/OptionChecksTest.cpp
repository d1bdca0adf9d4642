/*
 * Runs the application's own command line inside the test process and judges each set of options
 * by the exit code and the first line on stderr. Refused values must give a non-zero code and the
 * exact message, accepted ones code 0 and no message. A second loop gives an empty value to the
 * options that take a name. Each run has its own temporary data folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/app/Application.h"

namespace {

struct OptionCase {
    std::vector<std::string> args;
    const char* message; // the first line on stderr; empty when accepted
};

// Runs the program's command line with a quick tool (listing the store), so only option parsing
// decides the outcome.
int runWith(const std::vector<std::string>& options, std::string& firstErrorLine) {
    // Made anew for each call, so that no run sees the store of an earlier one.
    eng::test::TempFolder data;
    eng::Application app("optiontest", "option checks", data.path());
    std::vector<std::string> args{"optiontest"};
    args.insert(args.end(), options.begin(), options.end());
    // Added after the options under test. In the case of an empty --data-dir the option therefore
    // appears twice, and the valid second value must not hide the empty first one.
    args.insert(args.end(), {"--data-dir", data.path().string(), "prefs", "list"});
    // The pointers lead into the strings of `args`, so `args` must not change from here until
    // run() returns.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = app.run(static_cast<int>(argv.size()), argv.data());
    // The text is not needed, but the capture has to be ended: GoogleTest allows one stdout
    // capture at a time, and the next call starts another.
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Without a line break find() gives npos and substr keeps the whole text, so silent runs yield
    // an empty line.
    firstErrorLine = err.substr(0, err.find('\n'));
    return code;
}

} // namespace

TEST(OptionChecks, ValuesTheOptionCannotHoldAreRefusedWithTheRangeInWords) {
    // Several values lie one step past a limit: 9223372036854775808 is 2^63 and
    // 18446744073709551616 is 2^64. 1e400 is too large for a double and must be refused like inf.
    // The 300 nines check that a long value is cut short in the message.
    const OptionCase cases[] = {
        {{"--seconds", "nan"}, "--seconds: expected a finite number, 0 or more, found 'nan'"},
        {{"--seconds", "inf"}, "--seconds: expected a finite number, 0 or more, found 'inf'"},
        {{"--seconds", "1e400"}, "--seconds: expected a finite number, 0 or more, found '1e400'"},
        {{"--seconds", "-1"}, "--seconds: expected a finite number, 0 or more, found '-1'"},
        {{"--frame-delta", "nan"}, "--frame-delta: expected a number from 0.0001 to 1, found 'nan'"},
        {{"--frame-delta", "0"}, "--frame-delta: expected a number from 0.0001 to 1, found '0'"},
        {{"--frames", "9223372036854775808"}, "--frames: expected a whole number from 0 to 2^63 - 1, found '9223372036854775808'"},
        {{"--frames", std::string(300, '9')},
         "--frames: expected a whole number from 0 to 2^63 - 1, found '99999999999999999999999999999999...'"},
        {{"--frames", "-1"}, "--frames: expected a whole number from 0 to 2^63 - 1, found '-1'"},
        {{"--frames", "2.5"}, "--frames: expected a whole number from 0 to 2^63 - 1, found '2.5'"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 2^64 - 1, found '-1'"},
        {{"--seed", "18446744073709551616"}, "--seed: expected a whole number from 0 to 2^64 - 1, found '18446744073709551616'"},
        {{"--width", "99999999999"}, "--width: expected a whole number from 64 to 16384, found '99999999999'"},
        // The edges themselves are accepted.
        {{"--seconds", "0", "--frame-delta", "0.0001", "--frames", "9223372036854775807", "--seed",
          "18446744073709551615", "--width", "16384"},
         ""},
        {{"--seconds", "1e300", "--frame-delta", "1", "--frames", "0", "--seed", "0"}, ""},
    };
    for (const OptionCase& c : cases) {
        // Reads args[1], so every case needs at least an option and its value.
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        std::string line;
        int code = runWith(c.args, line);
        EXPECT_EQ(line, c.message);
        if (*c.message)
            EXPECT_NE(code, 0);
        else
            EXPECT_EQ(code, 0);
    }
    // An empty name would stand for the default: the player's own data folder, for one.
    for (const char* option : {"--data-dir", "--assets", "--scene", "--summary", "--record", "--screenshot",
                               "--autoplay-mode"}) {
        SCOPED_TRACE(option);
        std::string line;
        EXPECT_NE(runWith({option, ""}, line), 0);
        EXPECT_EQ(line, std::string(option) + ": expected a name, found none (leave the option out for its default)");
    }
}
