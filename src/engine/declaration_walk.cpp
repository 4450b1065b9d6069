/*
 * Classifies source lines one after the other and numbers the messages among them. Feed keeps its
 * state in the walk: structLine_ is 0 until the declaration is entered, ended_ is set at its end,
 * and messages_ gives the next k. WalkSource drives a walk over a file and hands each classified
 * line to the visitor.
 */
#include "engine/declaration_walk.h"

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/text_reader.h"

namespace velmar {

const WalkLine& DeclarationWalk::Feed(std::string_view line)
{
    ProbeHits none;
    none.more = true;  // no hits: searched
    return Feed(line, none);
}

const WalkLine& DeclarationWalk::Feed(std::string_view line, const ProbeHits& hits)
{
    WalkLine& w = current_;
    ++w.lineNo;
    w.line = line;
    // Only number and text are cleared; k and message keep the values of the last message line, so
    // kind has to be looked at first.
    w.number = {};
    w.text = {};
    if (structLine_ == 0) {
        // The entering line is not searched for marks, so a "//" in it makes no message.
        if (Holds(line, kStructMark)) {
            structLine_ = w.lineNo;
            w.kind = LineKind::Entered;
        } else {
            w.kind = LineKind::BeforeDeclaration;
        }
        return w;
    }
    const LineMarks marks = FindMarks(line, hits);
    // Tested before the comment, so a line with both marks ends the walk and is no message.
    if (marks.endStruct) {
        ended_ = true;
        w.kind = LineKind::Ended;
        return w;
    }
    if (marks.comment == std::string_view::npos) {
        w.kind = LineKind::Plain;
        return w;
    }
    // As ParseMessageLine gives it.
    MessageLine& m = w.message;
    m.commentPos = marks.comment;
    m.text = line.substr(marks.comment + kCommentMark.size());
    m.hasNumberMark = marks.number != std::string_view::npos;
    m.numberMarkPos = m.hasNumberMark ? marks.number : 0;
    m.number = m.hasNumberMark ? line.substr(marks.number + kNumberMark.size(), kNumberFieldLength) : std::string_view{};
    w.kind = LineKind::Message;
    w.k = messages_++;
    if (w.message.hasNumberMark) {
        w.number = w.message.number;
    } else {
        // Kept in a member because w.number is a view and must outlive this call.
        fallbackNumber_ = FallbackNumber(w.k);
        w.number = fallbackNumber_;
    }
    w.text = w.message.text;
    return w;
}

void DeclarationWalk::Reset()
{
    *this = DeclarationWalk();
}

bool WalkSource(const std::string& path, const WalkVisitor& visit, std::size_t lineLimit)
{
    if (!FileExists(path))
        return false;
    TextReader reader;
    reader.SetLineLimit(lineLimit);
    if (const int err = reader.Open(path); err != 0)
        throw IoError::FromNative(err);
    DeclarationWalk walk;
    // Ended is asked first, so the reader isn't touched again behind the ending line.
    while (!walk.Ended() && !reader.AtEnd()) {
        // Line by line the marks are searched: the C library's search is
        // faster there than the probes, which pay off only in bulk.
        if (!visit(walk.Feed(reader.ReadLine())))
            break;
    }
    reader.Close();
    return true;
}

}  // namespace velmar
