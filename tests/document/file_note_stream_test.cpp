// Notes read from the text of a document file while it is parsed, against notes read from its tree.
#include "document/CVarnelDoc.h"
#include "document/FileNoteStream.h"
#include "model/xml/XMLConverter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// The fields of the notes read, and whether the voice read.
std::string Picture(const FileNoteStream::Voice& voice) {
    std::string out = voice.unreadable ? "unreadable:" : "read:";
    for (const CNotePause& n : voice.notes) {
        out += " " + std::to_string(n.pitch) + "," + std::to_string(n.accidental) + "," +
               std::to_string(n.line) + "," + std::to_string(n.length) + "," + std::to_string(n.fermata) +
               "," + std::to_string(n.beam) + "," + std::to_string(n.tie) + "," + std::to_string(n.triplet) +
               "," + std::to_string(n.volta);
    }
    return out;
}

/// The notes of the first "notes" element as the reader without stream gets them from the tree.
std::string FromTree(const XMLNode& root) {
    FileNoteStream::Voice voice;
    const XMLNode* notes = root.FindChild("notes");
    for (int i = 0; notes != nullptr && i < notes->GetChildCount(); ++i) {
        if (const XMLNode* child = notes->GetChild(i)->AsElement()) {
            FileNoteStream::AddNote(voice, *child);
        }
    }
    return Picture(voice);
}

const std::string kWritten =
    "<note>\r\n  <pitch>8</pitch>\r\n  <accidental>-1</accidental>\r\n  <line>6</line>\r\n"
    "  <length>12</length>\r\n  <pause>1</pause>\r\n  <bar>0</bar>\r\n  <connected>1</connected>"
    "\r\n  <triole>2</triole>\r\n  <volta>3</volta>\r\n</note>";

// Whatever form a note takes, it reads from the text exactly as from the tree; forms the text reader
// does not know go to the parser, and a file that does not parse fails either way.
TEST(FileNoteStream, NotesReadAsFromTheTree) {
    const std::vector<std::string> notes = {
        kWritten,
        "<note><pitch>1</pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note><length>6</length><line>2</line><accidental>0</accidental><pitch>1</pitch></note>",
        "<note><pitch>1</pitch><pitch>5</pitch><accidental>0</accidental><line>2</line><length>6</length></"
        "note>",
        "<note><pitch>1</pitch><accidental>0</accidental><line>2</line></note>",
        "<note><pitch>1</pitch><accidental>0</accidental><line>2</line><length>-6</length><x>y</x></note>",
        "<note><pitch> 1</pitch><accidental>0 </accidental><line>+2x</line><length>6</length></note>",
        "<note><pitch>&#49;</pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note><pitch></pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note><pitch a=\"1\">1</pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note ><pitch>1</pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note>x<pitch>1</pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note><pitch>1<b/></pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note><pitch>1</pitch ><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note><pitch>99999999999</pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note></note>",
        "<note/>",
        "<rest><pitch>1</pitch></rest>",
        "<!-- c --><note><pitch>1</pitch><accidental>0</accidental><line>2</line><length>6</length></note>",
        "<note><pitch>1</pitch><accidental>0</accidental><line>2</line><length>6</length></note>\r\n  " +
            kWritten,
        // Faults of syntax.
        "<note><pitch>1</pitch><accidental>0</accidental>",
        "<note><pitch>1</pitch><accidental>0</pitch></note>",
        "<note><pitch>1</notes>",
    };
    for (const std::string& note : notes) {
        const std::string text = "<varnel><notes voice=\"0\">\r\n  " + note + "\r\n  </notes></varnel>";
        XmlParseError plainError;
        const std::unique_ptr<XMLNode> plain = XMLConverter::Parse(text, &plainError);
        FileNoteStream stream;
        XmlParseError streamedError;
        const std::unique_ptr<XMLNode> streamed = XMLConverter::Parse(text, &streamedError, &stream);
        ASSERT_EQ(streamed == nullptr, plain == nullptr) << note;
        if (plain == nullptr) {
            EXPECT_EQ(streamedError.reason, plainError.reason) << note;
            continue;
        }
        const XMLNode* notesElement = streamed->FindChild("notes");
        ASSERT_NE(notesElement, nullptr) << note;
        EXPECT_EQ(notesElement->GetChildCount(), 0) << note;
        const FileNoteStream::Voice* read = stream.Find(*notesElement);
        EXPECT_EQ(read != nullptr ? Picture(*read) : Picture({}), FromTree(*plain)) << note;
    }
}

// The notes of each "notes" element are kept apart, and one element with more notes than a voice holds
// reads as unreadable.
TEST(FileNoteStream, VoicesApartAndBounded) {
    std::string text = "<varnel><notes voice=\"0\">" + kWritten + "</notes><notes voice=\"1\">";
    for (int i = 0; i <= CVarnelDoc::kMaxVoiceElements + 1; ++i) {
        text += "<note><pitch>1</pitch><accidental>0</accidental><line>2</line><length>6</length></note>";
    }
    text += "</notes><notes voice=\"2\"/></varnel>";
    FileNoteStream stream;
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text, nullptr, &stream);
    ASSERT_NE(root, nullptr);
    const std::vector<const XMLNode*> notes = std::as_const(*root).FindChildren("notes");
    ASSERT_EQ(notes.size(), 3u);
    ASSERT_NE(stream.Find(*notes[0]), nullptr);
    EXPECT_EQ(Picture(*stream.Find(*notes[0])), "read: 8,-1,6,12,1,0,1,2,3");
    ASSERT_NE(stream.Find(*notes[1]), nullptr);
    EXPECT_TRUE(stream.Find(*notes[1])->unreadable);
    EXPECT_EQ(stream.Find(*notes[1])->notes.size(),
              static_cast<std::size_t>(CVarnelDoc::kMaxVoiceElements) + 1);
    EXPECT_EQ(stream.Find(*notes[2]), nullptr);
}

} // namespace
