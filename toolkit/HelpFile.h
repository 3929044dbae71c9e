#pragma once
// The help file format: plain text in topics. A line "=== Id | Title" starts a topic (with
// no title, or an empty one, the id stands in); the lines after it are its text, blank lines separating paragraphs; [[Id|words]] or [[Id]]
// links to another topic; lines starting with ";" are comments. Portable, no Windows.
#include <string>
#include <vector>

struct THelpLink {
    std::string TopicId;
    std::string Text;
};

struct THelpTopic {
    std::string Id;
    std::string Title;
    std::string Body; // the text with each link written as its words
    std::vector<THelpLink> Links;
};

class THelpFile {
public:
    // Parses text; false (and no topics) when it holds no topic at all.
    bool Parse(const std::string &text);
    const std::vector<THelpTopic> &Topics() const { return topics_; }
    // The topic with this id (letters compared without case), or null.
    const THelpTopic *Find(const std::string &id) const;

private:
    std::vector<THelpTopic> topics_;
};
