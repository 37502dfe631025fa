/*
 * Exercises the CSV reader in its string form, its lazy stream form and the form that splits off
 * the first record. One table of inputs feeds both the string and the stream test, so the two
 * forms are held to the same records and the same number of reports. Further tests cover
 * delimiters outside ASCII, the bound on the list of reports, a stream that fails midway and how
 * head and tail share one reading.
 */
#include "services/tables/csv_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace CsvParserTests {

using Corvel::CSV::CsvDiagnostic;
using Corvel::CSV::CsvDiagnostics;
using Corvel::CSV::CsvParser;
using Corvel::CSV::HeadAndTail;
using Corvel::CSV::Record;

// Runs the enumeration to its end while the stream is still alive; the stream is a local, so the
// records are copied out.
std::vector<Record> StreamRecords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<Record> records;
    for (const Record& record : CsvParser::Parse(stream, U',', U'"')) records.push_back(record);
    return records;
}

// Records and diagnostics are listed separately because malformed quoting still yields records;
// the reports come in addition.
struct RecordCase {
    const char* name;
    std::string input;
    std::vector<Record> records;
    std::vector<CsvDiagnostic> diagnostics;
};

const std::vector<RecordCase>& RecordCases() {
    static const std::vector<RecordCase> cases = {
        {"quoted delimiter", "a,\"b,c\",d", {{"a", "b,c", "d"}}, {}},
        {"doubled qualifier", "\"say \"\"hi\"\"\"", {{"say \"hi\""}}, {}},
        {"leading space dropped, trailing kept", "  a  ,b", {{"a  ", "b"}}, {}},
        {"trailing delimiter", "a,b,", {{"a", "b", ""}}, {}},
        {"CR LF inside quotes", "\"x\r\ny\",z", {{"x\r\ny", "z"}}, {}},
        {"blank line between records", "a\n\nb", {{"a"}, {"b"}}, {}},
        {"CR LF ends records", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}, {}},
        {"text after closing quote", "\"a\"b,c", {{"ab", "c"}}, {{1, "Text after closing quote"}}},
        {"quotes left open", "a,\"b", {{"a", "b"}}, {{1, "Quoted field not closed"}}},
        {"lone CR is text inside a field", "a\rb", {{"a\rb"}}, {}},
        {"lone CR is white space at a field's start", "\ra,\rb", {{"a", "b"}}, {}},
        {"no-break space skipped at a field's start", "x,\xC2\xA0y", {{"x", "y"}}, {}},
        {"ideographic space skipped, kept inside", "\xE3\x80\x80y\xE3\x80\x80", {{"y\xE3\x80\x80"}}, {}},
        {"blank and white-space lines", " \n\t \r\n\n \xC2\xA0 \n", {}, {}},
        {"empty input", "", {}, {}},
        {"qualifier inside an unquoted field is text", "a\"b\",c", {{"a\"b\"", "c"}}, {}},
        {"empty quoted fields", "\"\",\"\"", {{"", ""}}, {}},
        {"delimiters only", ",,", {{"", "", ""}}, {}},
        {"invalid bytes pass unchanged", "\xFF\xFE,\xC3(", {{"\xFF\xFE", "\xC3("}}, {}},
        {"invalid byte at a field's start is text", " \x80 ,b", {{"\x80 ", "b"}}, {}},
        {"replacement character is ordinary", "\xEF\xBF\xBD", {{"\xEF\xBF\xBD"}}, {}},
        {"lines count inside quotes",
         "\"a\nb\"c\n\"d\r\ne\n",
         {{"a\nbc"}, {"d\r\ne\n"}},
         {{2, "Text after closing quote"}, {3, "Quoted field not closed"}}},
        {"one report per field",
         "\"a\"bc\"d\",\"e\"f",
         {{"abc\"d\"", "ef"}},
         {{1, "Text after closing quote"}, {1, "Text after closing quote"}}},
        {"qualifier at the very end closes", "\"ab\"", {{"ab"}}, {}},
    };
    return cases;
}

TEST(CsvParser, ParsesRecordsWithDiagnostics) {
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        CsvDiagnostics diagnostics;
        EXPECT_EQ(CsvParser::Parse(c.input, U',', U'"', &diagnostics), c.records);
        // Stops here on a different count, as the loop below indexes both lists.
        ASSERT_EQ(diagnostics.entries().size(), c.diagnostics.size());
        for (size_t i = 0; i < c.diagnostics.size(); ++i) {
            EXPECT_EQ(diagnostics.entries()[i].line, c.diagnostics[i].line) << i;
            EXPECT_EQ(diagnostics.entries()[i].message, c.diagnostics[i].message) << i;
        }
        // Without a list the records are the same.
        EXPECT_EQ(CsvParser::Parse(c.input, U',', U'"'), c.records);
    }
}

// Takes the expected records from the same table, so a new row there tests this form too.
TEST(CsvParser, StreamFormYieldsTheSameRecords) {
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamRecords(c.input), c.records);
        std::istringstream stream(c.input);
        CsvDiagnostics diagnostics;
        // Records are read as the loop asks for them, so it has to run to the end before the
        // reports are complete.
        for (const Record& record : CsvParser::Parse(stream, U',', U'"', &diagnostics)) (void)record;
        EXPECT_EQ(diagnostics.total(), static_cast<int64_t>(c.diagnostics.size()));
    }
}

TEST(CsvParser, NonAsciiDelimiterAndQualifier) {
    // One code point each, whatever their UTF-8 length: a byte of another character that
    // equals a byte of theirs must not split.
    // "a§»b§cȻ»»»§ dç": Ȼ ends in the qualifier's last byte, ç in the delimiter's.
    const std::string text =
        "a\xC2\xA7\xC2\xBB"
        "b\xC2\xA7"
        "c\xC8\xBB\xC2\xBB\xC2\xBB\xC2\xBB\xC2\xA7 d\xC3\xA7";
    // Traced through: the qualifier after the first delimiter opens a field, so the next delimiter
    // is text. Of the three qualifiers in a row, two stand for one and the third closes. The space
    // before d is dropped. The literals are split because a hex escape swallows the hex digits
    // after it, such as b or c.
    const std::vector<Record> expected = {{"a",
                                           "b\xC2\xA7"
                                           "c\xC8\xBB\xC2\xBB",
                                           "d\xC3\xA7"}};
    EXPECT_EQ(CsvParser::Parse(text, U'\u00A7', U'\u00BB'), expected);
    std::istringstream stream(text);
    std::vector<Record> streamed;
    for (const Record& record : CsvParser::Parse(stream, U'\u00A7', U'\u00BB')) streamed.push_back(record);
    EXPECT_EQ(streamed, expected);
}

TEST(CsvParser, DiagnosticsListIsBounded) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += "\"a\"b\n";
    CsvDiagnostics diagnostics;
    EXPECT_EQ(CsvParser::Parse(text, U',', U'"', &diagnostics).size(), 250u);
    ASSERT_EQ(diagnostics.entries().size(), CsvDiagnostics::kMaxEntries);
    EXPECT_EQ(diagnostics.entries().back().line, 100);
    EXPECT_EQ(diagnostics.dropped(), 150);
    EXPECT_EQ(diagnostics.total(), 250);
}

// A stream buffer that hands out its text and then fails.
class FailingBuffer : public std::streambuf {
public:
    // The read area points into the text_ member rather than the argument, so the buffer has to
    // stay where it was constructed.
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // Called when the text is used up, which is the point where an ordinary buffer would report
    // the end.
    int_type underflow() override { throw std::runtime_error("disk gone"); }

private:
    std::string text_;
};

// Two complete records come out before the failure, which would be impossible if the reader took
// in the whole stream first.
TEST(CsvParser, StreamIsReadLazily) {
    // No line end after e, so the reader has to ask for more input before it can finish the third
    // record.
    FailingBuffer buffer("a,b\nc,d\ne");
    std::istream stream(&buffer);
    Engine::Enumerator<Record> records = CsvParser::Parse(stream, U',', U'"').GetEnumerator();
    ASSERT_TRUE(records.MoveNext());
    EXPECT_EQ(records.Current(), (Record{"a", "b"}));
    ASSERT_TRUE(records.MoveNext());
    EXPECT_EQ(records.Current(), (Record{"c", "d"}));
    // The third record is still open when the buffer fails.
    EXPECT_THROW(records.MoveNext(), std::runtime_error);
    // After the exception the enumeration counts as finished: another call returns false instead
    // of throwing again or giving out the half-read record.
    EXPECT_FALSE(records.MoveNext());
}

// The head is read when the parts are made, and the tail goes on from there. Turning the tail into
// a vector consumes it, so a second call finds nothing left.
TEST(CsvParser, HeadAndTailReadTheStreamOnce) {
    std::istringstream stream("h1,h2\n1,2\n3,4\n");
    HeadAndTail<Record> parts = CsvParser::ParseHeadAndTail(stream, U',', U'"');
    EXPECT_EQ(parts.head, (Record{"h1", "h2"}));
    EXPECT_EQ(parts.tail.ToVector(), (std::vector<Record>{{"1", "2"}, {"3", "4"}}));
    // The tail is the rest of that one enumeration.
    EXPECT_TRUE(parts.tail.ToVector().empty());

    // With nothing but white space there is no first record; the head is then an empty record and
    // the tail has no elements, without an error.
    std::istringstream empty(" \n");
    HeadAndTail<Record> none = CsvParser::ParseHeadAndTail(empty, U',', U'"');
    EXPECT_TRUE(none.head.empty());
    EXPECT_TRUE(none.tail.ToVector().empty());
}

TEST(CsvParser, HeadAndTailRefusesAMissingSource) {
    try {
        // A default-made enumerable counts as missing, and the constructor refuses it at once
        // instead of failing at the first read.
        HeadAndTail<int> parts{Engine::Enumerable<int>()};
        FAIL() << "no error";
    } catch (const Engine::ArgumentNullException& error) {
        // The text is compared with the name of the missing argument. Another exception type would
        // not be caught here and would fail the test as well.
        EXPECT_STREQ(error.what(), "source");
    }
}

}  // namespace CsvParserTests
