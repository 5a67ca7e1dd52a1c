/*
 * Checks a queue that pairs dialogs with answers, whichever comes first. A shown dialog takes the
 * oldest queued answer or stays open, and a pushed answer goes to the oldest open dialog or stays
 * queued. Cancelling answers open dialogs with null. Answers arrive through callbacks during the
 * call that causes them, so the tests can check the results straight away.
 */
#include "framework/serve/dialog_answer_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each dialog's answer, in the order the answers came, as "<dialog>=<answer>".
struct Answers {
  std::vector<std::string> got;
  std::function<void(fw::Json)> to(const std::string& dialog) {
    // Holds a pointer to this object, so it must outlive any dialog still waiting. The name is
    // copied and may be a temporary.
    return [this, dialog](fw::Json answer) { got.push_back(dialog + "=" + answer.dump()); };
  }
};

TEST(DialogAnswerQueue, DialogsTakeTheAnswersInTheOrderTheyWereShown) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // "show <dialog>" or "push <json>"
    std::vector<std::string> answers;
    // What is left at the end: dialogs without an answer, and answers without a dialog.
    std::size_t open, queued;
  };
  const Case cases[] = {
      {"answers queued ahead", {"push \"/a\"", "push null", "show one", "show two"}, {"one=\"/a\"", "two=null"}, 0, 0},
      {"a dialog waits for its answer", {"show one", "show two", "push true"}, {"one=true"}, 1, 0},
      {"answers arriving one by one",
       {"show one", "push 1", "show two", "push [\"x\",\"y\"]"},
       {"one=1", "two=[\"x\",\"y\"]"},
       0,
       0},
      {"an answer left over", {"push 1", "push 2", "show one"}, {"one=1"}, 0, 1},
      {"nothing asked, nothing answered", {"push false"}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::DialogAnswerQueue queue;
    Answers answers;
    for (const auto& step : c.steps) {
      // "show " and "push " are both five characters long, so one offset serves either kind of
      // step.
      const std::string argument = step.substr(5);
      if (step.rfind("show ", 0) == 0)
        queue.show("main", fw::Json::object(), answers.to(argument));
      else
        queue.push(fw::Json::parse(argument));
    }
    EXPECT_EQ(answers.got, c.answers);
    EXPECT_EQ(queue.open_count(), c.open);
    EXPECT_EQ(queue.queued_count(), c.queued);
  }
}

// The window label is added to the stored request as its last key, behind the keys the caller
// gave.
TEST(DialogAnswerQueue, KeepsEveryRequestWithItsWindow) {
  fw::DialogAnswerQueue queue;
  Answers answers;
  queue.show("main", {{"dialog", "open"}, {"directory", true}}, answers.to("one"));
  queue.show("video", {{"dialog", "message"}}, answers.to("two"));
  EXPECT_EQ(fw::Json(queue.shown()).dump(),
            R"([{"dialog":"open","directory":true,"window":"main"},{"dialog":"message","window":"video"}])");
}

// Both dialogs of "main" get null in the order they were shown, although one of "video" lies
// between them.
TEST(DialogAnswerQueue, ClosingAWindowCancelsOnlyItsOwnDialogs) {
  fw::DialogAnswerQueue queue;
  Answers answers;
  queue.show("main", fw::Json::object(), answers.to("main-1"));
  queue.show("video", fw::Json::object(), answers.to("video-1"));
  queue.show("main", fw::Json::object(), answers.to("main-2"));
  queue.cancel("main");
  EXPECT_EQ(answers.got, (std::vector<std::string>{"main-1=null", "main-2=null"}));
  // With the two cancelled dialogs gone, "video-1" is the oldest one open. Had they stayed in
  // line, this answer would be lost to "main-1".
  queue.push("kept");
  EXPECT_EQ(answers.got.back(), "video-1=\"kept\"") << "the next answer goes to the dialog still open";
  queue.show("main", fw::Json::object(), answers.to("main-3"));
  queue.cancel_all();
  EXPECT_EQ(answers.got.back(), "main-3=null");
  EXPECT_EQ(queue.open_count(), 0u);
}

TEST(DialogAnswerQueue, AnAnswerThatShowsTheNextDialogGivesItTheFollowingAnswer) {
  fw::DialogAnswerQueue queue;
  std::vector<std::string> got;
  // The first answer makes the page show a second dialog at once, as a chain of prompts does.
  queue.show("main", fw::Json::object(), [&](fw::Json answer) {
    got.push_back("first=" + answer.dump());
    // Calls show from inside the running push, so the queue must cope with being changed while it
    // delivers an answer. The new dialog stays open until the second push, since the value 1 is
    // already used up.
    queue.show("main", fw::Json::object(), [&](fw::Json next) { got.push_back("second=" + next.dump()); });
  });
  queue.push(1);
  queue.push(2);
  EXPECT_EQ(got, (std::vector<std::string>{"first=1", "second=2"}));
}

}  // namespace
