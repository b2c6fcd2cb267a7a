// The sample issue's articles as the text shell pages them: page breaks
// fall between paragraphs and sections, never just under a heading or
// between a letter and its signature.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mkissue/issue_model.h"
#include "mkissue/issue_text.h"
#include "shell/issue/line_source.h"
#include "shell/ui/box.h"
#include "shell/reader/line_store.h"
#include "support/memory_lines.h"
#include "support/run.h"

namespace {

// A display line without the style bytes a page opens with.
std::string_view bare(std::string_view l) {
    while (!l.empty() && l.front() >= 17 && l.front() <= 21) l.remove_prefix(1);
    return l;
}
bool blank(std::string_view l) {
    for (char c : l)
        if (c != ' ' && !(c >= 14 && c <= 21)) return false;
    return true;
}
bool aligned(std::string_view l, char code) { return !bare(l).empty() && bare(l).front() == code; }
// A centred line, or one in bold from end to end.
bool heading(std::string_view l) {
    if (aligned(l, '\x0E')) return true;
    return l.size() > 2 && l.front() == '\x12' && l.back() == '\x12' &&
           l.substr(1, l.size() - 2).find('\x12') == std::string_view::npos;
}
bool flowing(std::string_view l) { return !blank(l) && !heading(l) && !(bare(l).front() >= 14 && bare(l).front() <= 16); }

TEST(SampleIssue, PagesBreakBetweenParagraphsAndSections) {
    mkissue::Issue issue;
    mkissue::Diagnostics diag;
    mkissue::loadIssue(testsupport::sourcePath("assets/issue"), {}, issue, diag);
    int articles = 0;
    for (const mkissue::MenuItem& e : issue.entries) {
        const mkissue::IssueFile* f = e.opensArticle() ? issue.find(e.fileName) : nullptr;
        if (!f) continue;
        ++articles;
        static qrx::reader::LineStore st;
        st.pageLength = qrx::reader::TEXT_PAGE_LENGTH;
        Lines src(mkissue::splitLines(f->bytes));
        qrx::reader::LoadRules rules;
        rules.measure = &qrx::issue::measureText;
        qrx::issue::resetStyleState();
        qrx::reader::loadArticleLines(st, src, rules);
        const int n = st.articleLineCount, len = st.pageLength;
        auto line = [&](int k) { return k >= 1 && k <= n ? qrx::reader::storedLine(st, k) : std::string_view(); };
        for (int first = 1; first <= n; first += len) {   // no page of blank lines alone
            bool any = false;
            for (int k = first; k < first + len && k <= n; ++k) any |= !blank(line(k));
            EXPECT_TRUE(any) << e.fileName << " page " << first / len + 1;
        }
        for (int foot = len; foot < n; foot += len) {   // the last line of each page but the last
            const int page = foot / len;
            SCOPED_TRACE(e.fileName + " page " + std::to_string(page));
            // A heading belongs on the page of its text.
            EXPECT_FALSE(heading(line(foot)) || (heading(line(foot - 1)) && blank(line(foot))));
            // A signature stays with its letter.
            EXPECT_FALSE(aligned(line(foot + 1), '\x0F'));
            // No paragraph leaves its first line alone at the foot of a page
            // or its last line alone at the top of the next.
            bool continues = flowing(line(foot)) && flowing(line(foot + 1));
            EXPECT_FALSE(continues && blank(line(foot - 1)));
            EXPECT_FALSE(continues && (foot + 2 > n || blank(line(foot + 2))));
        }
    }
    EXPECT_GE(articles, 8);
}

}  // namespace
