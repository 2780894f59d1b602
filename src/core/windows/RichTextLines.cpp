/*
 * Cuts the text of a box into lines by walking it one character at a time and asking the
 * document's layout on which line each one falls. Two countings meet here: the CR LF text, where a
 * paragraph end takes two characters, and the document, where it takes one; documentPosition
 * converts from the first to the second.
 */
#include "core/windows/RichTextLines.h"

#include "core/ErrorBox.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/ControlError.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

namespace
{

// The document position of a character of the CR LF text (counted from 0): each CR LF pair
// stands for the one paragraph separator of the document.
int documentPosition(const QString &text, int index)
{
    // In "ab", CR LF, "cd" the c has index 4 and gives 3: a, b and the LF count, the CR does not.
    int pos = 0;
    for (int i = 0; i < index && i < text.size(); ++i) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // the CR counts with its LF
        ++pos;
    }
    return pos;
}

// The display line (from 0) of a document position.
int lineOfPosition(QTextDocument *doc, int pos)
{
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less.
    pos = std::clamp(pos, 0, std::max(0, doc->characterCount() - 1));
    int line = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b); // lays the block out
        QTextLayout *layout = b.layout();
        const int lines = layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
        // length() includes the paragraph's separator, so a position at the end of a paragraph
        // still belongs to it.
        if (pos < b.position() + b.length()) {
            if (!layout || layout->lineCount() == 0)
                return line;
            const QTextLine l = layout->lineForTextPosition(pos - b.position());
            return line + (l.isValid() ? l.lineNumber() : lines - 1);
        }
        line += lines;
    }
    return std::max(0, line - 1);
}

} // namespace

QString richTextBoxText(const QTextEdit *box)
{
    QString text = box->toPlainText();
    text.replace(u'\n', crlf);
    return text;
}

short RichTextBox_FrmTxt(QTextEdit *box, short &line, short &position, short &lineStart, QString &text,
                         bool keepApostrophes)
{
    return atRoutineBoundary(QStringLiteral("Sect. RichTextBox_FrmTxt()"), 0, [&] {
        if (!box)
            throw ui::ControlError(errObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
        QTextDocument *doc = box->document();
        QString all = richTextBoxText(box);
        bool lineBreak = false;
        while (position < all.size()) {
            QTextCursor caret(doc);
            caret.setPosition(std::min(documentPosition(all, position), doc->characterCount() - 1));
            box->setTextCursor(caret);
            if (!keepApostrophes && position > 0 && all.at(position - 1) == u'\'') {
                QTextCursor c(doc);
                const int at = documentPosition(all, position - 1);
                c.setPosition(at);
                // Selects the one character, so that insertText replaces it. One for one, the text
                // keeps its length and the scan's positions stay valid.
                c.setPosition(at + 1, QTextCursor::KeepAnchor);
                c.insertText(QStringLiteral("`"));
                all[position - 1] = u'`';
            }
            // The character already belongs to the next display line: the box wrapped here.
            if (lineOfPosition(doc, documentPosition(all, position)) != line)
                break;
            if (all.mid(position, 2) == QLatin1String("\r\n")) {
                lineBreak = true;
                break;
            }
            ++position;
        }
        // An empty paragraph gives length 0, for example position 3 with lineStart 4, and so an
        // empty text.
        text = position - lineStart + 1 > 0 ? all.mid(lineStart - 1, position - lineStart + 1) : QString();
        // After "ab" and CR LF, position goes from 2 to 4 and lineStart to 5, the c counted from
        // 1. At a wrap nothing is skipped: position 6 gives 7 for both.
        position += lineBreak ? 2 : 1;
        lineStart = position + (lineBreak ? 1 : 0);
        ++line;
        return -1;
    });
}
