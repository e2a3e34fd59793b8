// Tests for the batch requests: the style list, the error codes, compose and analyse, the paths and
// the option words.
#include "exchange/requests/RequestWords.h"
#include "tests/exchange/RequestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace requesttest;

/// A request file whose root holds `request`.
std::string RequestFile(const std::string& request) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<request>" + request + "</request>\n";
}

/// The request element of a reply text.
const XMLNode* RequestOf(const XMLNode& reply) {
    return reply.GetChildCount() > 0 ? reply.GetChild(0)->AsElement() : nullptr;
}

/// The names of an element's element children, in order.
std::vector<std::string> ChildNames(const XMLNode& node) {
    std::vector<std::string> names;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (const XMLNode* child = node.GetChild(i)->AsElement()) {
            names.push_back(child->GetName());
        }
    }
    return names;
}

struct ErrorOf {
    std::string code;
    std::string text;
    bool operator==(const ErrorOf&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ErrorOf& e) {
    return out << e.code << " \"" << e.text << "\"";
}

ErrorOf ReplyError(const XMLNode& request) {
    const XMLNode* error = request.FindChild("error");
    if (error == nullptr) {
        return {"(none)", ""};
    }
    const std::string* code = error->GetAttribute("error-code");
    return {code != nullptr ? *code : "(no code)", error->GetText()};
}

class RequestsTest : public RequestTest {};

TEST_F(RequestsTest, StyleListMatchesTheGoldenReply) {
    StilEintrag jazz;
    jazz.name = "Jazz style";
    stilliste_.AddStil(jazz);
    StilEintrag own;
    own.name = "Rock & Roll \xC3\xBC <own>";
    stilliste_.AddStil(own);
    const std::string reply = Run(RequestFile("\n  <get-harmonization-styles/>\n"), "styles.xml");
    ExpectGolden("styles_reply.xml", reply);
    EXPECT_EQ(processor_->GetReplyPath(), folder_ / "styles_result.xml");
    EXPECT_TRUE(processor_->GetResultPath().empty());
}

TEST_F(RequestsTest, EmptyCatalogueListsNoStyles) {
    stilliste_.RemoveAll();
    const std::unique_ptr<XMLNode> reply = ParseReply(Run(RequestFile("<get-harmonization-styles/>")));
    ASSERT_TRUE(reply);
    const XMLNode* request = RequestOf(*reply);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ChildNames(*request), (std::vector<std::string>{"output", "error"}));
    const XMLNode* styles = request->FindChild("output")->FindChild("harmonization-styles");
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->GetChildCount(), 0);
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
}

TEST_F(RequestsTest, ErrorCodes) {
    struct Case {
        const char* name;
        std::string request;
        ErrorOf error;
        std::function<void()> setUp = [] {};
    };
    const Case cases[] = {
        {"unknown operation", "<foo><input/></foo>", {"1", "unsupported operation: foo"}},
        {"operation names are case-sensitive",
         "<Compose-Score/>",
         {"1", "unsupported operation: Compose-Score"}},
        {"compose without input", "<compose-score/>", {"2", "missing input node"}},
        {"analyse without input", "<analyze-score><inputs/></analyze-score>", {"2", "missing input node"}},
        {"input without score",
         "<compose-score><input melody-voice=\"alto\"/></compose-score>",
         {"2", "missing brvx input"}},
        {"missing file",
         "<compose-score><input><brvx-file>nowhere.brvx</brvx-file></input></compose-score>",
         {"3", "brvx file does not exist"}},
        {"a folder is no file",
         "<analyze-score><input><brvx-file>.</brvx-file></input></analyze-score>",
         {"3", "brvx file does not exist"}},
        {"a drive letter means nothing here",
         "<compose-score><input><brvx-file>C:\\score.brvx</brvx-file></input></compose-score>",
         {"3", "brvx file does not exist"}},
        {"tree without child",
         "<compose-score><input><brvx-tree/></input></compose-score>",
         {"4", "invalid brvx tree"}},
        {"tree of another element",
         "<analyze-score><input><brvx-tree><scores/></brvx-tree></input></analyze-score>",
         {"4", "invalid brvx tree"}},
        {"tree of text",
         "<analyze-score><input><brvx-tree>score</brvx-tree></input></analyze-score>",
         {"4", "invalid brvx tree"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const std::unique_ptr<XMLNode> reply = ParseReply(Run(RequestFile(c.request)));
        ASSERT_TRUE(reply);
        const XMLNode* request = RequestOf(*reply);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->FindChild("output"), nullptr);
        EXPECT_EQ(request->FindChildren("error").size(), 1u);
        EXPECT_EQ(ReplyError(*request), c.error);
        EXPECT_TRUE(processor_->GetResultPath().empty());
    }
}

TEST_F(RequestsTest, ReplySentAgainKeepsItsOtherChildren) {
    const std::string first = Run(RequestFile("<get-harmonization-styles id=\"7\"><note>keep me</note>"
                                              "<output>old</output><error error-code=\"3\">old</error>"
                                              "<output/></get-harmonization-styles>"));
    // Sent again, the reply is answered anew: still one output and one error.
    const std::unique_ptr<XMLNode> reply = ParseReply(Run(first));
    ASSERT_TRUE(reply);
    const XMLNode* request = RequestOf(*reply);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ChildNames(*request), (std::vector<std::string>{"note", "output", "error"}));
    EXPECT_EQ(request->FindChild("note")->GetText(), "keep me");
    ASSERT_NE(request->GetAttribute("id"), nullptr);
    EXPECT_EQ(*request->GetAttribute("id"), "7");
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
}

TEST(RequestPathsTest, CombinePathAndResultNames) {
    struct Case {
        std::string folder;
        std::string path;
        std::string combined;
    };
    const Case cases[] = {
        {"/f", "in\\score.brvx", "/f/in/score.brvx"},
        {"/f/", "score.brvx", "/f/score.brvx"},
        {"/f", "", "/f"},
        {"/f", "/abs/score.brvx", "/abs/score.brvx"},
        {"/f", "\\abs\\score.brvx", "/abs/score.brvx"},
        {"/f", "../up.brvx", "/f/../up.brvx"},
        {"/f", "C:\\x.brvx", "/f/C:/x.brvx"},
        {"", "score.brvx", "score.brvx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreRequestProcessor::CombinePath(c.folder, c.path), c.combined)
            << c.folder << " + " << c.path;
    }
    struct Name {
        std::string input;
        std::optional<std::string> result;
    };
    const Name names[] = {
        {"score.brvx", "score_result.brvx"},
        {"in\\score.brvx", "in\\score_result.brvx"},
        {"a.b\\score", "a_result.brvx"},
        {"score.x.brvx", "score.x_result.brvx"},
        {"score", std::nullopt},
        {"", std::nullopt},
    };
    for (const Name& n : names) {
        EXPECT_EQ(ScoreRequestProcessor::ResultName(n.input), n.result) << n.input;
    }
}

TEST(RequestPathsTest, ReplyLiesBesideTheRequest) {
    Stilliste styles;
    Kadenzliste cadences;
    ComposeServices services{styles, cadences};
    NotationRequestFiles files;
    struct Case {
        std::string request;
        std::string reply;
    };
    const Case cases[] = {
        {"/r/job.xml", "/r/job_result.xml"},
        {"/r/job.request.xml", "/r/job.request_result.xml"},
        {"/r/job", "/r/job_result.xml"},
        {"/r/.xml", "/r/_result.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreRequestProcessor(c.request, services, files).GetReplyPath(), c.reply);
    }
    const std::filesystem::path relative =
        ScoreRequestProcessor("sub/job.xml", services, files).GetReplyPath();
    EXPECT_EQ(relative, std::filesystem::current_path() / "sub" / "job_result.xml");
}

TEST(RequestWordsTest, EveryTableWithItsDefault) {
    struct Case {
        std::function<int(std::string_view)> table;
        std::vector<std::pair<std::string, int>> words;
    };
    const Case cases[] = {
        {MelodyVoiceWord, {{"soprano", 0}, {"alto", 1}, {"tenor", 2}, {"bass", 3}, {"Bass", 0}, {"", 0}}},
        {NoteValueWord,
         {{"dotted half", 12},
          {"half", 8},
          {"dotted quarter", 6},
          {"quarter", 4},
          {"dotted eighth", 3},
          {"eighth", 2},
          {"sixteenth", 1},
          {"whole", 4},
          {"Half", 4}}},
        {StrategyWord, {{"best solution", 0}, {"alternative solutions", 1}, {"other", 0}}},
        {CadenceWord, {{"overall", 0}, {"at phrase end", 1}, {"never", 2}, {"sometimes", 1}}},
        {NarrowRangeWord, {{"true", 1}, {"TRUE", 0}, {"1", 0}}},
        {ChordSchemeWord,
         {{"baroque style", 0}, {"romantic style", 1}, {"classical style", 2}, {"jazz", 3}, {"", 3}}},
    };
    for (const Case& c : cases) {
        for (const auto& [word, value] : c.words) {
            EXPECT_EQ(c.table(word), value) << "\"" << word << "\"";
        }
    }
    const std::pair<std::string, std::optional<int>> representations[] = {
        {"function theory", 0}, {"roman numeral", 1},   {"chord theory", 2}, {"jazz", 3},
        {"figured bass", 4},    {"none", std::nullopt}, {"Jazz", 0},         {"", 0}};
    for (const auto& [word, mode] : representations) {
        EXPECT_EQ(ChordRepresentationWord(word), mode) << "\"" << word << "\"";
    }
}

} // namespace
