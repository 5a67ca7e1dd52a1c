/*
 * Pins down how the JSON arguments of a dialog call become a request, and the exact text given
 * when they are refused. Accepted input is checked field by field on the returned request. Refused
 * input goes through a helper that turns the thrown error into its message, so tables of cases can
 * compare plain strings. The names of dialog kinds and message levels are also checked in both
 * directions.
 */
#include "framework/plugins/dialog/dialog_request_args.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "framework/core/util/error.hpp"

namespace {

// Returns the error's text, or an empty string when the arguments were accepted, so a missing
// refusal shows up as a mismatch. Only fw::Error is caught; an exception of another type escapes
// and fails the test.
std::string refusal_of(fw::DialogKind kind, const fw::Json& args) {
  try {
    fw::read_dialog_request(kind, args);
  } catch (const fw::Error& e) {
    return e.what();
  }
  return "";
}

TEST(DialogRequestArgs, CommandNamesMatchExactly) {
  EXPECT_EQ(fw::dialog_kind("open"), fw::DialogKind::Open);
  EXPECT_EQ(fw::dialog_kind("save"), fw::DialogKind::Save);
  EXPECT_EQ(fw::dialog_kind("message"), fw::DialogKind::Message);
  // Near misses show that there is no case folding ("Open"), no trimming ("open ") and no prefix
  // match ("messages").
  for (const char* other : {"ask", "confirm", "Open", "open ", "", "messages"})
    EXPECT_EQ(fw::dialog_kind(other), std::nullopt) << other;
}

// The test control writes these names back; each must read as the value it was written from.
TEST(DialogRequestArgs, KindAndLevelNamesReadBackAsTheirValues) {
  const std::pair<fw::DialogKind, const char*> kinds[] = {
      {fw::DialogKind::Open, "open"}, {fw::DialogKind::Save, "save"}, {fw::DialogKind::Message, "message"}};
  for (const auto& [kind, name] : kinds) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(fw::dialog_kind_name(kind), name);
    EXPECT_EQ(fw::dialog_kind(fw::dialog_kind_name(kind)), kind) << name;
  }
  const std::pair<fw::MessageLevel, const char*> levels[] = {
      {fw::MessageLevel::Info, "info"}, {fw::MessageLevel::Warning, "warning"}, {fw::MessageLevel::Error, "error"}};
  for (const auto& [level, name] : levels) {
    EXPECT_STREQ(fw::message_level_name(level), name);
    EXPECT_EQ(fw::message_level(fw::message_level_name(level)), level) << name;
  }
  for (const char* other : {"Info", "warn", "", "question"}) EXPECT_EQ(fw::message_level(other), std::nullopt) << other;
}

TEST(DialogRequestArgs, OpenAndSaveReadTheirOptions) {
  // The same arguments serve both the open and the save dialog below. The key "unknown" is there
  // to show that an unrecognised option is ignored, not refused.
  const fw::Json args = {
      {"title", "Import terrain"},
      {"multiple", true},
      {"directory", false},
      {"filters", {{{"name", "GeoTIFF"}, {"extensions", {"tif", ".TIFF"}}}, {{"name", "All"}, {"extensions", {"*"}}}}},
      {"defaultPath", "/home/diver/survey.tif"},
      {"unknown", 1}};
  const auto open = fw::read_dialog_request(fw::DialogKind::Open, args);
  EXPECT_EQ(open.kind, fw::DialogKind::Open);
  EXPECT_EQ(open.title, "Import terrain");
  EXPECT_TRUE(open.multiple);
  EXPECT_FALSE(open.directory);
  ASSERT_EQ(open.filters.size(), 2u);
  EXPECT_EQ(open.filters[0].name, "GeoTIFF");
  // Only the dot is removed; the letter case stays, so ".TIFF" becomes "TIFF" and not "tiff".
  EXPECT_EQ(open.filters[0].extensions, (std::vector<std::string>{"tif", "TIFF"})) << "the leading dot goes";
  // The lone "*" passes as an extension, although other text that cannot be one, such as ".", is
  // refused.
  EXPECT_EQ(open.filters[1].extensions, std::vector<std::string>{"*"});
  EXPECT_EQ(open.default_path, "/home/diver/survey.tif");

  const auto save = fw::read_dialog_request(fw::DialogKind::Save, args);
  EXPECT_EQ(save.kind, fw::DialogKind::Save);
  // The arguments say multiple is true, so this shows the option being disregarded for a save
  // dialog, without an error.
  EXPECT_FALSE(save.multiple) << "a save dialog names one file";
  EXPECT_EQ(save.filters.size(), 2u);
}

TEST(DialogRequestArgs, AbsentNullAndEmptyMeanTheDefaults) {
  // Three inputs must give the same request: no keys at all, every key null, and an empty default
  // path.
  for (const fw::Json& args : {fw::Json::object(),
                               fw::Json{{"title", nullptr},
                                        {"directory", nullptr},
                                        {"multiple", nullptr},
                                        {"filters", nullptr},
                                        {"defaultPath", nullptr}},
                               fw::Json{{"defaultPath", ""}}}) {
    SCOPED_TRACE(args.dump());
    const auto request = fw::read_dialog_request(fw::DialogKind::Open, args);
    EXPECT_EQ(request.title, std::nullopt);
    EXPECT_FALSE(request.directory);
    EXPECT_FALSE(request.multiple);
    EXPECT_TRUE(request.filters.empty());
    // The empty path has to come out as no path, not as a path with empty text.
    EXPECT_EQ(request.default_path, std::nullopt);
  }
}

TEST(DialogRequestArgs, AFolderDialogDropsItsFilters) {
  // The filter itself is well formed, so it is the folder choice that empties the list; the
  // combination is accepted, not refused.
  const auto request = fw::read_dialog_request(
      fw::DialogKind::Open, {{"directory", true}, {"filters", {{{"name", "x"}, {"extensions", {"png"}}}}}});
  EXPECT_TRUE(request.directory);
  EXPECT_TRUE(request.filters.empty());
}

TEST(DialogRequestArgs, MessageReadsItsTextKindAndLabels) {
  struct Case {
    fw::Json args;
    fw::MessageLevel level;
    // An empty optional means that the caller chose no label, which is also how an empty or null
    // label is read.
    std::optional<std::string> ok, cancel;
  };
  // The first case has no kind and must fall back to Info. The last gives an empty okLabel and a
  // null cancelLabel, and both must read as absent.
  const Case cases[] = {
      {{{"message", "Saved"}}, fw::MessageLevel::Info, std::nullopt, std::nullopt},
      {{{"message", "Disk full"}, {"kind", "error"}, {"okLabel", "Close"}},
       fw::MessageLevel::Error,
       "Close",
       std::nullopt},
      {{{"message", "Leave?"}, {"kind", "warning"}, {"okLabel", "Leave"}, {"cancelLabel", "Stay"}},
       fw::MessageLevel::Warning,
       "Leave",
       "Stay"},
      {{{"message", "x"}, {"kind", "info"}, {"okLabel", ""}, {"cancelLabel", nullptr}},
       fw::MessageLevel::Info,
       std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const auto request = fw::read_dialog_request(fw::DialogKind::Message, c.args);
    // The case is const, and operator[] on a const JSON object requires the key to exist, so every
    // case here needs a message.
    EXPECT_EQ(request.message, c.args["message"].get<std::string>());
    EXPECT_EQ(request.level, c.level);
    EXPECT_EQ(request.ok_label, c.ok);
    EXPECT_EQ(request.cancel_label, c.cancel);
  }
}

TEST(DialogRequestArgs, RefusesMistypedArgumentsWithTheirKey) {
  struct Case {
    fw::DialogKind kind;
    fw::Json args;
    const char* refusal;
  };
  // Every refusal names the top-level key, then the command, then the reason; a fault deep inside
  // a filter is still reported under `filters`. A null message counts as missing, since that key
  // is required. Types are not converted: 1 is not taken for true, nor 5 for a string. A rejected
  // extension is quoted as the caller wrote it, with its dots.
  const Case cases[] = {
      {fw::DialogKind::Message, fw::Json::object(),
       "invalid args `message` for command `message`: command message missing required key message"},
      {fw::DialogKind::Message,
       {{"message", nullptr}},
       "invalid args `message` for command `message`: command message missing required key message"},
      {fw::DialogKind::Message, {{"message", 5}}, "invalid args `message` for command `message`: expected a string"},
      {fw::DialogKind::Message,
       {{"message", "x"}, {"kind", "question"}},
       "invalid args `kind` for command `message`: expected \"info\", \"warning\" or \"error\", not \"question\""},
      {fw::DialogKind::Message,
       {{"message", "x"}, {"okLabel", true}},
       "invalid args `okLabel` for command `message`: expected a string"},
      {fw::DialogKind::Open,
       {{"directory", "yes"}},
       "invalid args `directory` for command `open`: expected true or false"},
      {fw::DialogKind::Open, {{"multiple", 1}}, "invalid args `multiple` for command `open`: expected true or false"},
      {fw::DialogKind::Open, {{"title", {"a"}}}, "invalid args `title` for command `open`: expected a string"},
      {fw::DialogKind::Save, {{"defaultPath", 3}}, "invalid args `defaultPath` for command `save`: expected a string"},
      {fw::DialogKind::Save,
       {{"filters", "png"}},
       "invalid args `filters` for command `save`: expected a list of {name, extensions}"},
      {fw::DialogKind::Save,
       {{"filters", {{{"name", "Images"}}}}},
       "invalid args `filters` for command `save`: expected a list of {name, extensions}"},
      {fw::DialogKind::Save,
       {{"filters", {{{"name", "Images"}, {"extensions", {"png", 1}}}}}},
       "invalid args `filters` for command `save`: an extension must be a string"},
      {fw::DialogKind::Save,
       {{"filters", {{{"name", "Images"}, {"extensions", {"."}}}}}},
       "invalid args `filters` for command `save`: \".\" is not a file extension"},
      {fw::DialogKind::Open,
       {{"filters", {{{"name", "Up"}, {"extensions", {"../x"}}}}}},
       "invalid args `filters` for command `open`: \"../x\" is not a file extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(refusal_of(c.kind, c.args), c.refusal);
  }
}

TEST(DialogRequestArgs, TheFirstBadArgumentIsTheOneReported) {
  // Three arguments are wrong and only title is named. Dropping title from the next call uncovers
  // directory, ahead of filters, so a change in the order of the checks would show here.
  EXPECT_EQ(refusal_of(fw::DialogKind::Open, {{"title", 1}, {"directory", "x"}, {"filters", 2}}),
            "invalid args `title` for command `open`: expected a string");
  EXPECT_EQ(refusal_of(fw::DialogKind::Open, {{"directory", "x"}, {"filters", 2}}),
            "invalid args `directory` for command `open`: expected true or false");
}

}  // namespace
