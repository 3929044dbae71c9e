// The help-file parser, and the shipped help file read through it.
#include "HelpFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

THelpFile Parsed(const std::string &text) {
    THelpFile help;
    help.Parse(text);
    return help;
}

// ---- the format --------------------------------------------------------------------------

TEST(HelpFileParse, TopicsWithIdsTitlesAndBodiesInFileOrder) {
    THelpFile help;
    ASSERT_TRUE(help.Parse("=== Contents | Velmora Calculator Help\n"
                           "Welcome.\n"
                           "===Keys|The keypad  \n"
                           "Thirty keys.\n"
                           "===   Bare   \n"
                           "No title given.\n"));
    ASSERT_EQ(help.Topics().size(), 3u);
    EXPECT_EQ(help.Topics()[0].Id, "Contents");
    EXPECT_EQ(help.Topics()[0].Title, "Velmora Calculator Help");
    EXPECT_EQ(help.Topics()[0].Body, "Welcome.");
    EXPECT_EQ(help.Topics()[1].Id, "Keys");
    EXPECT_EQ(help.Topics()[1].Title, "The keypad");
    EXPECT_EQ(help.Topics()[1].Body, "Thirty keys.");
    EXPECT_EQ(help.Topics()[2].Id, "Bare");
    EXPECT_EQ(help.Topics()[2].Title, "Bare"); // no title: the id stands in
    EXPECT_EQ(help.Topics()[2].Body, "No title given.");
}

// Found by the help fuzzer: "=== A |" gave a topic with an empty title, a blank line in the
// viewer's topic list.
TEST(HelpFileParse, AnEmptyTitleAfterTheBarIsReplacedByTheId) {
    const char *headers[] = {"=== Keys |", "=== Keys |   ", "===Keys|\t", "=== Keys |\r"};
    for (const char *header : headers) {
        SCOPED_TRACE(testing::PrintToString(header));
        const THelpFile help = Parsed(std::string(header) + "\nThirty keys.\n");
        ASSERT_EQ(help.Topics().size(), 1u);
        EXPECT_EQ(help.Topics()[0].Id, "Keys");
        EXPECT_EQ(help.Topics()[0].Title, "Keys");
        EXPECT_EQ(help.Topics()[0].Body, "Thirty keys.");
    }
}

TEST(HelpFileParse, LinesJoinIntoParagraphsAndListItemsKeepTheirLines) {
    const THelpFile help = Parsed("=== T | T\n"
                                  "\n"
                                  "  First line\n"
                                  "continues here.\n"
                                  "\n"
                                  "\n"
                                  "Second paragraph:\n"
                                  "- one\n"
                                  "- two, wrapped\n"
                                  "  onto a second line\n"
                                  "\n"
                                  "- after a blank\n"
                                  "-not an item\n"
                                  "\n"
                                  "\n");
    ASSERT_EQ(help.Topics().size(), 1u);
    EXPECT_EQ(help.Topics()[0].Body, "First line continues here.\r\n\r\n"
                                     "Second paragraph:\r\n- one\r\n- two, wrapped onto a second line\r\n\r\n"
                                     "- after a blank -not an item");
}

TEST(HelpFileParse, LinksBecomeTheirWordsAndAreRecorded) {
    struct Case {
        const char *line;
        const char *body;
        std::vector<THelpLink> links;
    };
    const Case cases[] = {
        {"See [[Keys|the keypad]].", "See the keypad.", {{"Keys", "the keypad"}}},
        {"See [[Keys]].", "See Keys.", {{"Keys", "Keys"}}},
        {"[[ Keys | the keypad ]]", "the keypad", {{"Keys", "the keypad"}}},
        {"[[A|x]] and [[B|y]]", "x and y", {{"A", "x"}, {"B", "y"}}},
        {"Opened [[Keys|but not closed", "Opened [[Keys|but not closed", {}},
        {"[[A|x]] then [[B|open", "x then [[B|open", {{"A", "x"}}},
        {"Closed ]] alone", "Closed ]] alone", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const THelpFile help = Parsed(std::string("=== T\n") + c.line + "\n");
        ASSERT_EQ(help.Topics().size(), 1u);
        const THelpTopic &t = help.Topics()[0];
        EXPECT_EQ(t.Body, c.body);
        ASSERT_EQ(t.Links.size(), c.links.size());
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            EXPECT_EQ(t.Links[i].TopicId, c.links[i].TopicId);
            EXPECT_EQ(t.Links[i].Text, c.links[i].Text);
        }
    }
}

TEST(HelpFileParse, CommentsAndTextBeforeTheFirstTopicAreIgnored) {
    const THelpFile help = Parsed("Preamble that no topic owns [[Lost|link]].\n"
                                  "; a comment\n"
                                  "=== A | Alpha\n"
                                  "; === B | not a topic\n"
                                  "one\n"
                                  "; between lines of one paragraph\n"
                                  "two\n"
                                  " ; indented, so it is text\n");
    ASSERT_EQ(help.Topics().size(), 1u);
    EXPECT_EQ(help.Topics()[0].Id, "A");
    EXPECT_EQ(help.Topics()[0].Body, "one two ; indented, so it is text");
    EXPECT_TRUE(help.Topics()[0].Links.empty());
}

TEST(HelpFileParse, CrLfGivesTheSameTopicsAsLf) {
    const std::string lf = "=== Contents | Help\n\nSee [[Keys|keys]].\n\n- item\n=== Keys | The keypad\nText.\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const THelpFile a = Parsed(lf), b = Parsed(crlf);
    ASSERT_EQ(a.Topics().size(), 2u);
    ASSERT_EQ(b.Topics().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(b.Topics()[i].Id, a.Topics()[i].Id);
        EXPECT_EQ(b.Topics()[i].Title, a.Topics()[i].Title);
        EXPECT_EQ(b.Topics()[i].Body, a.Topics()[i].Body);
        EXPECT_EQ(b.Topics()[i].Links.size(), a.Topics()[i].Links.size());
    }
    EXPECT_EQ(b.Topics()[0].Title, "Help"); // no '\r' left at the end
    EXPECT_EQ(b.Topics()[0].Body, "See keys.\r\n\r\n- item");
}

TEST(HelpFileParse, InputWithoutTopicsGivesNoneAndClearsEarlierOnes) {
    const std::string inputs[] = {"",
                                  "\n\n",
                                  "just some text\nno header\n",
                                  "== Almost | a topic\n",
                                  " === Indented | not a topic\n",
                                  "=== | no id\nbody\n",
                                  std::string("\0\xff\x01\n\x7f===", 8)};
    for (const std::string &text : inputs) {
        SCOPED_TRACE(testing::PrintToString(text));
        THelpFile help;
        ASSERT_TRUE(help.Parse("=== Old\nold text\n"));
        EXPECT_FALSE(help.Parse(text));
        EXPECT_TRUE(help.Topics().empty());
        EXPECT_EQ(help.Find("Old"), nullptr);
    }
}

TEST(HelpFileFind, IgnoresCaseButNotOtherDifferences) {
    const THelpFile help = Parsed("=== Contents\nA\n=== OnTop | On Top\nB\n");
    ASSERT_NE(help.Find("contents"), nullptr);
    EXPECT_EQ(help.Find("CONTENTS")->Body, "A");
    ASSERT_NE(help.Find("ontop"), nullptr);
    EXPECT_EQ(help.Find("ontop")->Title, "On Top");
    EXPECT_EQ(help.Find("Content"), nullptr);
    EXPECT_EQ(help.Find("Contents "), nullptr);
    EXPECT_EQ(help.Find("On Top"), nullptr); // the title is not an id
    EXPECT_EQ(help.Find(""), nullptr);
}

// ---- the shipped help file ----------------------------------------------------------------

class CorvaneHelp : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream in(CORVANE_SOURCE_DIR "/resources/Corvane.hlp", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        text_ = s.str();
        parsedOk_ = help_.Parse(text_);
    }
    static const THelpTopic &Topic(const char *id) {
        const THelpTopic *t = help_.Find(id);
        if (!t)
            ADD_FAILURE() << "no topic " << id;
        static const THelpTopic none;
        return t ? *t : none;
    }
    static inline std::string text_;
    static inline THelpFile help_;
    static inline bool parsedOk_ = false;
};

TEST_F(CorvaneHelp, ParsesIntoUniqueNonEmptyTopicsOfPlainText) {
    ASSERT_TRUE(parsedOk_) << "Corvane.hlp is missing or holds no topic";
    EXPECT_GE(help_.Topics().size(), 10u);
    for (unsigned char c : text_)
        ASSERT_TRUE(c == '\n' || c == '\r' || (c >= 32 && c < 127)) << "not plain ASCII: " << int(c);
    std::set<std::string> ids;
    for (const THelpTopic &t : help_.Topics()) {
        SCOPED_TRACE(t.Id);
        EXPECT_EQ(help_.Find(t.Id), &t) << "id used twice (letters compared without case)";
        EXPECT_FALSE(t.Title.empty());
        EXPECT_GT(t.Body.size(), 100u);
        // A "[[" or "]]" left in the text is a link broken over two lines or never closed.
        EXPECT_EQ(t.Body.find("[["), std::string::npos);
        EXPECT_EQ(t.Body.find("]]"), std::string::npos);
    }
}

TEST_F(CorvaneHelp, ContentsComesFirstAndLinksToEveryOtherTopic) {
    ASSERT_FALSE(help_.Topics().empty());
    EXPECT_EQ(help_.Topics()[0].Id, "Contents"); // the first entry of the viewer's list
    const THelpTopic &contents = Topic("Contents");
    std::set<const THelpTopic *> listed;
    for (const THelpLink &l : contents.Links)
        listed.insert(help_.Find(l.TopicId));
    for (const THelpTopic &t : help_.Topics())
        if (&t != &contents)
            EXPECT_TRUE(listed.count(&t)) << "Contents does not link to " << t.Id;
}

TEST_F(CorvaneHelp, EveryLinkNamesAnExistingTopicOnce) {
    for (const THelpTopic &t : help_.Topics()) {
        std::set<const THelpTopic *> seen;
        for (const THelpLink &l : t.Links) {
            SCOPED_TRACE(t.Id + " -> " + l.TopicId);
            const THelpTopic *target = help_.Find(l.TopicId);
            EXPECT_NE(target, nullptr) << "link to a missing topic";
            EXPECT_NE(target, &t) << "link to itself";
            EXPECT_FALSE(l.Text.empty());
            // The viewer lists each link under "See also", so a second one is a duplicate line.
            EXPECT_TRUE(seen.insert(target).second) << "same topic linked twice";
        }
    }
}

TEST_F(CorvaneHelp, KeypadTopicNamesEveryFaceOfEveryKey) {
    const std::string &body = Topic("Keys").Body;
    const char *faces[] = {// first faces
                           "LOG", "1/x", "Square root", "SIN", "COS", "TAN", "LN", "+/-", "E,", "x<>y", "STO",
                           "Down arrow", "RCL", "Num Lock", "Divide", "Times", "Minus", "Plus", "ENTER",
                           "0 (the wide key)", "7, 8, 9, 4, 5, 6, 1, 2, 3", "Point",
                           // second faces
                           "10^x", "y^x", "x^2", "ASIN", "ACOS", "ATAN", "e^x", "pi", "N!", "LAST X", "ON TOP", "SIZE",
                           "OPTIONS", "ABOUT", "HELP"};
    for (const char *face : faces)
        EXPECT_NE(body.find(face), std::string::npos) << face;
}

TEST_F(CorvaneHelp, KeyboardTopicNamesEveryMappedKey) {
    const std::string &body = Topic("Keyboard").Body;
    const char *keys[] = {"Backslash",    "Scroll Lock", "Pause",     "Insert",    "Home",       "Page Up",
                          "Delete",       "End",         "Page Down", "Up arrow",  "Left arrow", "Down arrow",
                          "Right arrow",  "F12",         "Num Lock",  "Backspace", "Shift+8",    "Ctrl+Insert",
                          "Shift+Insert", "A to F",      "Enter"};
    for (const char *key : keys)
        EXPECT_NE(body.find(key), std::string::npos) << key;
}

TEST_F(CorvaneHelp, QuotesTheProgramsOwnTexts) {
    struct Quote {
        const char *topic;
        const char *text;
    };
    const Quote quotes[] = {
        {"Results", "\"Floating point division by zero\""},
        {"Results", "\"Floating point overflow\""},
        {"Results", "\"Invalid floating point operation\""},
        {"Results", "NAN"},
        {"Results", "-INF"},
        {"Menu", "\"On Top\""},
        {"Menu", "\"Small\""},
        {"Menu", "\"Medium\""},
        {"Menu", "\"Large\""},
        {"Menu", "\"Copy\""},
        {"Menu", "\"Paste\""},
        {"Menu", "\"Options...\""},
        {"Menu", "\"Help...\""},
        {"Menu", "\"About...\""},
        {"Tray", "\"Restore\""},
        {"Tray", "\"Exit\""},
        {"Tray", "\"Velmora Calculator is already running.\""},
        {"Display", "\"Hexidecimal\""},
        {"Display", "\"Gradients\""},
        {"Display", "\"Engineering\""},
        {"Display", "\"Always Show Exponent\""},
        {"Display", "\"Nearest Base\""},
        {"StartUp", "\"Launch at Start Up\""},
        {"StartUp", "\"Launch Hidden\""},
        {"Memory", "\"Memory Slots [STORE]\""},
        {"Memory", "\"Memory Slots [RECALL]\""},
        {"Uninstall", "Corvane.exe\" -u"},
    };
    for (const Quote &q : quotes)
        EXPECT_NE(Topic(q.topic).Body.find(q.text), std::string::npos) << q.topic << ": " << q.text;
}

} // namespace
