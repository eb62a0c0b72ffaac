// Runs the selka-widget program as a user would and reads what it prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/runtime/testing/temp_dir.hpp"

namespace {

using ::testing::HasSubstr;

// The status stays -1 when the program could not be started or did not exit normally, so it cannot
// be mistaken for one of the program's own exit codes.
struct Run {
  int status = -1;
  std::string out;
};

// Runs one command line through the shell and collects standard output and standard error
// together, in `out`. The shell splits `arguments` at blanks, so a single string carries all the
// options.
Run runProgram(const std::string& arguments) {
  // A sanitizer build's leak checker would end the output with the suppressions it used.
  const std::string command = std::string("LSAN_OPTIONS=print_suppressions=0 ") +
                              SELKA_WIDGET_PROGRAM + " " + arguments + " 2>&1";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  std::size_t got = 0;
  // The pipe is drained to its end before pclose waits for the program; a program blocked on a
  // full pipe would never exit. Appending by count keeps any zero bytes.
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), got);
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code: the code has to be taken out of it, and
  // exists only after a normal exit.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The kinds are compared with their order, and a newer system only adds to the end of the list:
// two kinds on 15, three on 16, six on 17 and 18.
TEST(SelkaWidgetProgramTest, ListsTheBundlesKindsPerSystemVersion) {
  struct Case {
    int os;
    const char* kinds;
  };
  const Case cases[] = {
      {15, "NMBSelkaWidget\nSubjectCollectionWidget\n"},
      {16, "NMBSelkaWidget\nSubjectCollectionWidget\nSubjectHitmapWidget\n"},
      {17,
       "NMBSelkaWidget\nSubjectCollectionWidget\nSubjectHitmapWidget\nPlaylistWidget\n"
       "PlayerWidget\nPlayerKeloWidget\n"},
      {18,
       "NMBSelkaWidget\nSubjectCollectionWidget\nSubjectHitmapWidget\nPlaylistWidget\n"
       "PlayerWidget\nPlayerKeloWidget\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os);
    const auto run = runProgram("--list --os " + std::to_string(c.os));
    EXPECT_EQ(run.status, 0);
    // Equality over the whole output, so a stray warning on standard error fails the test as well.
    EXPECT_EQ(run.out, c.kinds);
  }
  const auto old = runProgram("--list --os 14");
  EXPECT_EQ(old.status, 2);
  EXPECT_THAT(old.out, HasSubstr("iOS 15 or later"));
}

// Each refusal must exit with 2 and explain itself. The families offered depend on the system: the
// same widget is asked for on iOS 15, where an accessory family is not among those it lists.
TEST(SelkaWidgetProgramTest, RefusesKindsAndFamiliesTheBundleDoesNotOffer) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"PlaylistWidget --family large --os 16", "offers no widget \"PlaylistWidget\" on iOS 16"},
      {"NoSuchWidget --family small", "offers no widget \"NoSuchWidget\""},
      {"PlaylistWidget --family small", "offers the families systemLarge"},
      {"NMBSelkaWidget --family accessoryRectangular --os 15",
       "offers the families systemMedium, systemLarge on iOS 15"},
      {"NMBSelkaWidget --family huge", "not \"huge\""},
      {"NMBSelkaWidget --family medium --now yesterday", "--now"},
      {"NMBSelkaWidget --family medium --zone Mars/Olympus", "--zone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = runProgram(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.out, HasSubstr(c.message));
  }
}

TEST(SelkaWidgetProgramTest, ABundleWithoutAnAssetStopsTheExtensionAtStartNamingIt) {
  runtime::testing::TempDir dir;
  const std::filesystem::path shipped(SELKA_WIDGET_BUNDLE_DIR);
  std::filesystem::copy_file(shipped / "Info.json", dir.path() / "Info.json");
  // Without the recursive option this copies the files directly inside Assets and leaves out what
  // lies in subfolders. Working on a copy keeps the shipped bundle whole for the other tests.
  std::filesystem::copy(shipped / "Assets", dir.path() / "Assets");
  std::filesystem::remove(dir.path() / "Assets" / "ic_widget_img_default.png");
  const auto run = runProgram("--list --bundle " + dir.path().string());
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.out, HasSubstr("the extension stopped at start"));
  EXPECT_THAT(run.out, HasSubstr("has no asset \"ic_widget_img_default\""));
  // The newline marks a line of the kinds list, so this shows that the program stopped before it
  // listed anything, rather than listing first and complaining later.
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("NMBSelkaWidget\n")));
}

TEST(SelkaWidgetProgramTest, ReportsAProviderThatNeverAnswersInsteadOfWaiting) {
  // An API host that takes the connection and never says a word: the widget's request hangs,
  // so its provider never completes.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  // The port stays zero from the initialisation, which lets the system choose a free one;
  // getsockname below reads back which it was. Tests running side by side thus do not compete for
  // a fixed port.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing calls accept(): the kernel completes the connections waiting in the backlog by itself,
  // which is enough for the client to connect and then wait for an answer.
  ASSERT_EQ(listen(listener, 8), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);

  runtime::testing::TempDir dir;
  const auto run = runProgram("SubjectCollectionWidget --family small --timeout 0.5 --connect-to " +
                              std::to_string(port) + " --png " + (dir.path() / "x.png").string());
  // Closed only after the run. Without a listener the connection would be refused at once, and the
  // provider would see an error instead of silence.
  close(listener);
  // A timeout has an exit code of its own, 3. The snapshot and the timeline each report it, while
  // the placeholder's entry and the memory line are still printed, so one stuck provider does not
  // cut the report short.
  EXPECT_EQ(run.status, 3) << run.out;
  EXPECT_THAT(run.out, HasSubstr("snapshot: ProviderTimeout"));
  EXPECT_THAT(run.out, HasSubstr("timeline: ProviderTimeout"));
  EXPECT_THAT(run.out, HasSubstr("placeholder: entry at"));
  EXPECT_THAT(run.out, HasSubstr("peak memory:"));
}

TEST(SelkaWidgetProgramTest, PlaysAWidgetWithoutApiAndDrawsItsEntry) {
  runtime::testing::TempDir dir;
  const auto png = (dir.path() / "player.png").string();
  const auto run = runProgram(
      "PlayerWidget --family medium --now 2026-05-01T21:30 --zone Asia/Shanghai --png " + png);
  EXPECT_EQ(run.status, 0) << run.out;
  // 21:30 in Shanghai is 13:30 UTC. The text stops before the seconds because the program's clock
  // keeps running while it starts.
  EXPECT_THAT(run.out, HasSubstr("now 2026-05-01T13:30:"));
  EXPECT_THAT(run.out, HasSubstr("timeline: 1 entry, reload policy never"));
  EXPECT_THAT(run.out, HasSubstr("1092 x 510 px -> " + png));
  EXPECT_TRUE(std::filesystem::exists(png));
}

// The first run seeds one episode, "e9", and taps four things in a row. The audioID printed for
// the buttons can only come from that seed, which shows that the state was written before the
// widget was built.
TEST(SelkaWidgetProgramTest, TapsPrintTheIntentOrLinkAndTheHostsStateIsWrittenFirst) {
  runtime::testing::TempDir dir;
  const std::string state = (dir.path() / "state.json").string();
  FILE* file = std::fopen(state.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(R"({"com.tavlin.nimbo.PodcastWidget.playlist":{"json":[{"id":"e9","title":"T",)"
             R"("duration":60,"url":"https://a.test/e.mp3","coverURL":"https://a.test/c.png",)"
             R"("lastPlayedPos":0}]},"com.tavlin.nimbo.PodcastWidget.playState":{"integer":1}})",
             file);
  // Closing flushes the text, so it has to happen before the program is started to read it.
  std::fclose(file);
  const auto run = runProgram("PlayerWidget --family medium --app-group-state " + state +
                              " --tap button_pause --tap button_30s --tap T --tap nothing-here");
  // The last tap matches nothing in the widget. The run still prints what the other three did and
  // ends with 1, unlike the 2 of a refused command line.
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_THAT(run.out, HasSubstr("performs PodcastPlayerIntent in the host application, "
                                 "audioID = \"e9\", action = 1"));
  EXPECT_THAT(run.out, HasSubstr("audioID = \"e9\", action = 2"));
  EXPECT_THAT(run.out, HasSubstr("the system opens tavlin://"));
  EXPECT_THAT(run.out, HasSubstr("--tap nothing-here: no text or image"));

  // Opening with "w" empties the same file, so only the bad entry is left. "colour" is not a type
  // the state format knows, and the program refuses the run with 2 instead of skipping the key.
  file = std::fopen(state.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(R"({"k":{"colour":1}})", file);
  std::fclose(file);
  const auto bad = runProgram("PlayerWidget --family medium --app-group-state " + state);
  EXPECT_EQ(bad.status, 2) << bad.out;
  EXPECT_THAT(bad.out, HasSubstr("unknown type"));
}

// Counts matches by searching again one character after each hit, so overlapping ones count too:
// "aa" is found twice in "aaa". `part` must not be empty, as an empty text matches at every
// position.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The start of the line the program prints for a calendar request, so counting it in the output
// counts the fetches.
const std::string kCalendarRequest = "GET /api/v2/calendar/today";

TEST(SelkaWidgetProgramTest, APlainRunOpensTheAppGroupAndFetchesTheDailyMovieOnce) {
  // The placeholder, the snapshot and the timeline all ask; the first fetch is stored and the
  // others are served from it.
  const auto run = runProgram(std::string("NMBSelkaWidget --family medium --api ") +
                              SELKA_WIDGET_FIXTURES + "/plain");
  EXPECT_EQ(run.status, 0) << run.out;
  // Exactly one: none would mean that the API was not asked at all, and two or more that a later
  // provider call did not find what the first had stored.
  EXPECT_EQ(occurrences(run.out, kCalendarRequest), 1u) << run.out;
}

TEST(SelkaWidgetProgramTest, ListsEachPicturesProblemsAndAStrictRunPassesWithoutAny) {
  // The movie card in both schemes draws readable and uncut: the section is there, empty, last.
  for (const char* scheme : {"light", "dark"}) {
    SCOPED_TRACE(scheme);
    runtime::testing::TempDir folder("selka-widget-problems");
    const auto run = runProgram(std::string("NMBSelkaWidget --family large --strict --api ") +
                                SELKA_WIDGET_FIXTURES + "/plain --color-scheme " + scheme +
                                " --png " + (folder.path() / "movie.png").string());
    EXPECT_EQ(run.status, 0) << run.out;
    const auto section = run.out.find("== problems\n");
    // Must end the test here: adding the heading's 12 characters to npos would wrap round to 11,
    // and the check below would read an unrelated part of the output.
    ASSERT_NE(section, std::string::npos) << run.out;
    // Nothing is listed under it (a sanitizer build may append its own report after the run).
    const std::string after = run.out.substr(section + std::string("== problems\n").size());
    // Problems are listed with an indent of two spaces, so an empty section is one whose next text
    // does not begin with them. Asking for the end of the output would be too strict.
    EXPECT_FALSE(after.starts_with("  ")) << run.out;
  }
}

TEST(SelkaWidgetProgramTest, ARunWithoutPicturesChecksThePlaceholderAndTheSnapshotToo) {
  // Each picture lists as many problems whether the pictures are written or not (the sweep runs
  // without them); the radio player's placeholder has problems of its own. The texts may differ:
  // the player's clock runs on.
  runtime::testing::TempDir dir;
  // Both runs share every option except --png, so a difference in the counts can only come from
  // whether pictures are written.
  const std::string common =
      std::string("PlayerWidget --family medium --now 2026-05-01T21:30 --zone Asia/Shanghai ") +
      "--app-group-state " + SELKA_WIDGET_FIXTURES + "/podcast/playing.json --api " +
      SELKA_WIDGET_FIXTURES + "/plain";
  const auto with = runProgram(common + " --png " + (dir.path() / "player.png").string());
  const auto without = runProgram(common);
  // (The entry's lines may repeat the snapshot's, which the section lists once, or not: the
  // clock decides.)
  for (const char* picture : {"\n  placeholder: ", "\n  snapshot: "}) {
    // The line break and the indent in each pattern restrict the count to listed items, leaving
    // out unindented lines that mention a placeholder or a snapshot.
    SCOPED_TRACE(picture);
    EXPECT_EQ(occurrences(without.out, picture), occurrences(with.out, picture)) << without.out;
  }
}

// Three runs of the program share one app group folder, so what the first stores is all the later
// ones can know of it. They start at 09:00, 10:30 and 11:30 on the same day.
TEST(SelkaWidgetProgramTest, TwoRunsOnOneAppGroupRootServeTheSameDaysCacheAndSignWithTheSetClock) {
  runtime::testing::TempDir dir;
  const std::string common =
      std::string("NMBSelkaWidget --family large --zone Asia/Shanghai --api ") +
      SELKA_WIDGET_FIXTURES + "/plain --app-group-root " + (dir.path() / "groups").string();
  const auto first = runProgram(common + " --now 2026-05-01T09:00");
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(occurrences(first.out, kCalendarRequest), 1u) << first.out;
  // From the clock the run set (2026-05-01T01:00:00Z), not the real one; that clock runs on
  // from there while the extension starts (seconds in a sanitizer build).
  std::smatch ts;
  // Has to match before ts[1] is used, since std::stoll throws on an empty text. The match refers
  // into first.out and is valid only as long as that string.
  ASSERT_TRUE(std::regex_search(first.out, ts, std::regex("_ts=([0-9]+) "))) << first.out;
  const long long signedAt = std::stoll(ts[1].str());
  EXPECT_GE(signedAt, 1777597200);
  EXPECT_LT(signedAt, 1777597200 + 60);

  const auto later = runProgram(common + " --now 2026-05-01T10:30");
  EXPECT_EQ(later.status, 0) << later.out;
  // 10:30 is 5400 s after the first fetch, within the 7200 s, so the stored answer is used without
  // a request.
  EXPECT_EQ(occurrences(later.out, kCalendarRequest), 0u) << later.out;

  // Past the 7200 s the day's cache is fetched again.
  const auto stale = runProgram(common + " --now 2026-05-01T11:30");
  // 11:30 is 9000 s after the first run but only 3600 s after the second. A request here therefore
  // also shows that reading the cache at 10:30 did not renew its age.
  EXPECT_EQ(occurrences(stale.out, kCalendarRequest), 1u) << stale.out;
}

TEST(SelkaWidgetProgramTest, DrawsThePlaceholderAndTheSnapshotBesideTheTimeline) {
  runtime::testing::TempDir dir;
  const auto png = dir.path() / "movie.png";
  const auto run = runProgram(std::string("NMBSelkaWidget --family medium --api ") +
                              SELKA_WIDGET_FIXTURES + "/plain --png " + png.string());
  EXPECT_EQ(run.status, 0) << run.out;
  // The name given to --png is used as it is for the timeline's entry; the other two pictures get
  // a suffix before the extension, so movie.png gives movie-placeholder.png and
  // movie-snapshot.png.
  for (const auto& path :
       {dir.path() / "movie-placeholder.png", dir.path() / "movie-snapshot.png", png}) {
    SCOPED_TRACE(path.string());
    EXPECT_THAT(run.out, HasSubstr("1092 x 510 px -> " + path.string()));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  // The placeholder is drawn redacted: it is not the snapshot's picture.
  std::ifstream placeholder(dir.path() / "movie-placeholder.png", std::ios::binary);
  std::ifstream snapshot(dir.path() / "movie-snapshot.png", std::ios::binary);
  const std::string a((std::istreambuf_iterator<char>(placeholder)), {});
  const std::string b((std::istreambuf_iterator<char>(snapshot)), {});
  // Compares the files byte for byte. Two files that could not be read would both give empty
  // strings, and the test would fail rather than pass by accident.
  EXPECT_NE(a, b);
}

TEST(SelkaWidgetProgramTest, SaysWhyNoTimelinePictureIsDrawnForAnEmptyTimeline) {
  runtime::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "api");
  // The API folder holds nothing but an empty subfolder, so the widget gets no data to build an
  // entry from. The run must say why the picture is absent instead of leaving the user to look for
  // the file.
  const auto run = runProgram("NMBSelkaWidget --family medium --api " + dir.path().string() +
                              " --png " + (dir.path() / "m.png").string());
  EXPECT_THAT(run.out, HasSubstr("timeline: 0 entries"));
  EXPECT_THAT(run.out, HasSubstr("no timeline picture drawn: the timeline has no entry"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "m.png"));
}

// A copy of the plain fixtures whose poster is a file of `bytes` bytes (no picture: only its size
// matters to the stand-in and to the extension's download cap).
std::filesystem::path fixturesWithPosterOf(const runtime::testing::TempDir& dir,
                                           std::size_t bytes) {
  // The copy lives inside `dir`, so the caller has to keep that folder until the program has
  // finished with the returned path.
  const auto root = dir.path() / "fixtures";
  std::filesystem::copy(std::string(SELKA_WIDGET_FIXTURES) + "/plain", root,
                        std::filesystem::copy_options::recursive);
  // Truncating replaces the poster that was just copied. The stream is a temporary that closes at
  // the end of the statement, so the file has its full size before the path is returned.
  std::ofstream(root / "images/movie_poster.png", std::ios::binary | std::ios::trunc)
      << std::string(bytes, 'x');
  return root;
}

TEST(SelkaWidgetProgramTest, ServesPicturesOfAnySizeAndSaysWhichPassTheExtensionsCap) {
  constexpr std::size_t kCap = 4 * 1024 * 1024;
  {
    // Each run has a folder of its own: a second copy into the same one would meet the files of
    // the first, and std::filesystem::copy reports existing files as an error by default.
    runtime::testing::TempDir dir;
    const auto run = runProgram("NMBSelkaWidget --family medium --api " +
                                fixturesWithPosterOf(dir, kCap).string());
    // The line break right after the file name matters: a poster of exactly 4194304 bytes is still
    // within the cap, so no remark may follow it.
    EXPECT_THAT(run.out,
                HasSubstr("GET /images/movie_poster.png -> 200 images/movie_poster.png\n"));
  }
  runtime::testing::TempDir dir;
  const auto run = runProgram("NMBSelkaWidget --family medium --api " +
                              fixturesWithPosterOf(dir, kCap + 1).string());
  // One byte more passes the cap. The server still answers 200 with the picture and the run still
  // succeeds; only the remark on the request line tells that the extension will not take it.
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_THAT(run.out, HasSubstr("GET /images/movie_poster.png -> 200 images/movie_poster.png "
                                 "(too large: 4194305 bytes, past the extension's 4194304-byte "
                                 "download cap)"));
}

TEST(SelkaWidgetProgramTest, ReadsLocalTimesAroundAChangeOfOffsetAndRefusesSkippedOnes) {
  // 01:30 is half an hour before Berlin's clocks jump from 02:00 to 03:00, so the winter offset of
  // one hour applies and the program prints 00:30 UTC. The match ends in the first digit of the
  // seconds, which allows ten seconds for the start.
  const auto before = runProgram(
      "NMBSelkaWidget --family medium --zone Europe/Berlin --now "
      "2025-03-30T01:30");
  EXPECT_EQ(before.status, 0) << before.out;
  EXPECT_THAT(before.out, HasSubstr("now 2025-03-30T00:30:0"));
  const auto skipped = runProgram(
      "NMBSelkaWidget --family medium --zone Europe/Berlin --now "
      "2025-03-30T02:30");
  // 02:30 falls inside the jump. The program must refuse it as a bad option, with 2, and not move
  // it to a neighbouring hour.
  EXPECT_EQ(skipped.status, 2) << skipped.out;
  EXPECT_THAT(skipped.out, HasSubstr("--now: 2025-03-30T02:30 does not exist in Europe/Berlin"));
}

}  // namespace
