#include "HelpFile.h"

#include <cctype>

namespace {

std::string Trim(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool SameId(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Replaces every [[Id|words]] or [[Id]] by its words and records the link; an unclosed
// "[[" stays as it is.
void AddLine(THelpTopic &topic, const std::string &line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t open = line.find("[[", pos);
        std::size_t close = open == std::string::npos ? open : line.find("]]", open + 2);
        if (close == std::string::npos) {
            topic.Body += line.substr(pos);
            break;
        }
        topic.Body += line.substr(pos, open - pos);
        std::string inner = line.substr(open + 2, close - open - 2);
        std::size_t bar = inner.find('|');
        THelpLink link{Trim(inner.substr(0, bar)), Trim(bar == std::string::npos ? inner : inner.substr(bar + 1))};
        topic.Body += link.Text;
        topic.Links.push_back(link);
        pos = close + 2;
    }
}

} // namespace

bool THelpFile::Parse(const std::string &text) {
    topics_.clear();
    // A byte-order mark from an editor is not part of the first line.
    const std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    std::string line;
    THelpTopic *current = nullptr;
    bool pendingBlank = false;
    // Line by line; a last line without its line end counts, an empty one after the last end does not.
    for (std::size_t pos = start, end; pos < text.size(); pos = end + 1) {
        end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(";", 0) == 0)
            continue;
        if (line.rfind("===", 0) == 0) {
            std::string head = line.substr(3);
            std::size_t bar = head.find('|');
            THelpTopic topic;
            topic.Id = Trim(head.substr(0, bar));
            topic.Title = bar == std::string::npos ? "" : Trim(head.substr(bar + 1));
            if (topic.Title.empty())
                topic.Title = topic.Id; // no title given: the id stands in, so the list shows no blank line
            if (topic.Id.empty()) {
                current = nullptr; // a nameless topic's text belongs to no topic
                continue;
            }
            topics_.push_back(topic);
            current = &topics_.back();
            pendingBlank = false;
            continue;
        }
        if (!current)
            continue;
        std::string content = Trim(line);
        if (content.empty()) {
            pendingBlank = !current->Body.empty();
            continue;
        }
        if (pendingBlank)
            current->Body += "\r\n\r\n";
        else if (!current->Body.empty())
            current->Body += ' ';
        pendingBlank = false;
        // A line starting with "- " is a list item: it keeps its own line.
        if (content.rfind("- ", 0) == 0 && !current->Body.empty() && current->Body.back() == ' ') {
            current->Body.pop_back();
            current->Body += "\r\n";
        }
        AddLine(*current, content);
    }
    return !topics_.empty();
}

const THelpTopic *THelpFile::Find(const std::string &id) const {
    for (const THelpTopic &t : topics_)
        if (SameId(t.Id, id))
            return &t;
    return nullptr;
}
