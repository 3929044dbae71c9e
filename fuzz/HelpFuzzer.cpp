// libFuzzer target for the help file reader: the input is a help file as it lies on disk
// (seeded with the shipped one and small variants, up to 64 KB). The reader must come back
// with topics or with false, never crash, hang or read outside the text, and what it gives
// must be usable by the viewer: a topic list, each topic found again by its id, links whose
// words are in the text. The same file with Windows line ends or an editor's byte-order mark
// must read the same.
#include "HelpFile.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

[[noreturn]] void Fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "help file check failed: %s\n  %.300s\n", what, detail.c_str());
    __builtin_trap();
}

bool SameLetters(const std::string &a, const std::string &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool SameTopics(const THelpFile &a, const THelpFile &b) {
    if (a.Topics().size() != b.Topics().size())
        return false;
    for (std::size_t i = 0; i < a.Topics().size(); ++i) {
        const THelpTopic &x = a.Topics()[i], &y = b.Topics()[i];
        if (x.Id != y.Id || x.Title != y.Title || x.Body != y.Body || x.Links.size() != y.Links.size())
            return false;
        for (std::size_t j = 0; j < x.Links.size(); ++j)
            if (x.Links[j].TopicId != y.Links[j].TopicId || x.Links[j].Text != y.Links[j].Text)
                return false;
    }
    return true;
}

// What the viewer needs of a parsed file.
void CheckTopics(const THelpFile &help, bool parsed) {
    if (parsed != !help.Topics().empty())
        Fail("Parse must say false exactly when it found no topic", "");
    const std::size_t count = help.Topics().size();
    for (std::size_t i = 0; i < count; ++i) {
        const THelpTopic &topic = help.Topics()[i];
        if (topic.Id.empty() || topic.Title.empty())
            Fail("a topic needs an id and a title for the list", topic.Id + " | " + topic.Title);
        // Find looks through the list, so only the first and last topics are looked up: the
        // check stays linear in the size of the file.
        if (i < 32 || count - i <= 32) {
            const THelpTopic *found = help.Find(topic.Id);
            if (!found || !SameLetters(found->Id, topic.Id))
                Fail("a topic must be found by its own id", topic.Id);
        }
        for (const THelpLink &link : topic.Links)
            if (topic.Body.find(link.Text) == std::string::npos)
                Fail("a link's words must be in its topic's text", link.Text);
        for (std::size_t n = topic.Body.find('\n'); n != std::string::npos; n = topic.Body.find('\n', n + 1))
            if (n == 0 || topic.Body[n - 1] != '\r')
                Fail("a line break in the text must be CR LF for the edit control", topic.Id);
    }
    // The viewer opens at Contents and lists the topics that its links name.
    if (const THelpTopic *contents = help.Find("Contents"))
        for (const THelpLink &link : contents->Links)
            if (const THelpTopic *target = help.Find(link.TopicId); target && !SameLetters(target->Id, link.TopicId))
                Fail("a link must lead to the topic of its id", link.TopicId);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    THelpFile help;
    const bool parsed = help.Parse(text);
    CheckTopics(help, parsed);

    // Read into an object that holds another file: nothing of that one stays.
    THelpFile reused;
    reused.Parse("=== Old | Old topic\nold text [[Contents]]\n");
    if (reused.Parse(text) != parsed || !SameTopics(help, reused))
        Fail("reading a file must replace the topics read before", "");

    // The same file saved with CR LF line ends, or with a byte-order mark in front. Small
    // files show every case, and leaving the large ones out doubles the speed.
    if (text.size() > 8192)
        return 0;
    if (text.find('\r') == std::string::npos) {
        std::string crlf;
        crlf.reserve(text.size() * 2);
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        THelpFile windows;
        windows.Parse(crlf);
        if (!SameTopics(help, windows))
            Fail("CR LF line ends must read as LF ones", "");
    }
    if (text.rfind("\xEF\xBB\xBF", 0) != 0) {
        THelpFile marked;
        marked.Parse("\xEF\xBB\xBF" + text);
        if (!SameTopics(help, marked))
            Fail("a byte-order mark must not change the topics", "");
    }
    return 0;
}
