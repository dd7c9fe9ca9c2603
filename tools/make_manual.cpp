// Builds the user manual from its Markdown chapters into one PDF:
//   tavrin-make-manual [--pictures DIR] OUTPUT.pdf CHAPTER.md...
// Chapters are read in the order given; a picture is found relative to the chapters' folder, or,
// with --pictures, by its file name in DIR (where the pictures just taken of the windows are).
// A picture that cannot be loaded stops the build, so the manual never ships with a hole.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>
#include <cstdio>

namespace {

constexpr int kResolution = 300;       // dots per inch of the PDF's page coordinates
constexpr qreal kPageWidthMm = 210.0;  // A4
constexpr qreal kMarginMm = 20.0;      // the margin the printed document keeps on every side
constexpr qreal kLayoutDpi = 96.0;     // the unit of picture sizes in a text document
constexpr qreal kCodePointSize = 8.5;  // code blocks, a size below the text's 10.5

// The chapters one after another, each starting on a new page.
QString joinedChapters(const QStringList& paths, QString* error) {
    QString markdown;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *error = QStringLiteral("cannot read %1").arg(path);
            return {};
        }
        markdown += QString::fromUtf8(file.readAll()) + QStringLiteral("\n\n");
    }
    return markdown;
}

// Each chapter's title (a first-level heading) starts a new page.
void breakPagesAtChapters(QTextDocument& document) {
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1) continue;
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
    }
}

// Tables with room around each cell's text and single rules between cells.
void spaceTables(QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat format = table->format();
        format.setCellPadding(4);
        format.setCellSpacing(0);
        format.setBorderCollapse(true);
        table->setFormat(format);
    }
}

// Code blocks wrap at the page's edge and print a size smaller than the text, so that no command
// line runs off the page.
void fitCodeBlocks(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.nonBreakableLines()) continue;
        format.setNonBreakableLines(false);
        QTextCursor cursor(block);
        cursor.setBlockFormat(format);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat smaller;
        smaller.setFontPointSize(kCodePointSize);
        cursor.mergeCharFormat(smaller);
    }
}

// Every picture of the document loaded (from the pictures folder when one is named) and drawn at
// its own size but at most as wide as the text; names the first picture that does not load.
bool fitPictures(QTextDocument& document, const QString& picturesFolder, QString* error) {
    const qreal textWidth = (kPageWidthMm - 2 * kMarginMm) / 25.4 * kLayoutDpi;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QUrl url(format.name());
            const QUrl source =
                picturesFolder.isEmpty()
                    ? url
                    : QUrl::fromLocalFile(picturesFolder + "/" + QFileInfo(url.path()).fileName());
            const QVariant resource = document.resource(QTextDocument::ImageResource, source);
            const QImage image = resource.typeId() == QMetaType::QPixmap
                                     ? resource.value<QPixmap>().toImage()
                                     : resource.value<QImage>();
            if (image.isNull()) {
                *error = QStringLiteral("picture not found: %1").arg(source.toString());
                return false;
            }
            // Kept under its name, so that the copy the document prints from has it too.
            document.addResource(QTextDocument::ImageResource, url, image);
            const qreal width = qMin<qreal>(textWidth, image.width());
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString picturesFolder;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--pictures")) {
        picturesFolder = arguments.at(1);
        arguments = arguments.mid(2);
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: tavrin-make-manual [--pictures DIR] OUTPUT.pdf CHAPTER.md...\n");
        return 2;
    }
    const QString output = arguments.at(0);
    const QStringList chapters = arguments.mid(1);

    QString error;
    const QString markdown = joinedChapters(chapters, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "tavrin-make-manual: %s\n", qPrintable(error));
        return 1;
    }

    QPdfWriter writer(output);
    writer.setTitle(QStringLiteral("Tavrin User Manual"));
    writer.setCreator(QStringLiteral("Tavrin"));
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

    QTextDocument document;
    QFont font;
    font.setFamilies(
        {QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"), QStringLiteral("sans-serif")});
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(chapters.first()).absolutePath() + "/"));
    document.setMarkdown(markdown);
    breakPagesAtChapters(document);
    spaceTables(document);
    fitCodeBlocks(document);
    // Printed without a page size of its own, the document is laid out at the writer's
    // resolution with 2 cm margins and numbered pages.
    if (!fitPictures(document, picturesFolder, &error)) {
        std::fprintf(stderr, "tavrin-make-manual: %s\n", qPrintable(error));
        return 1;
    }
    document.print(&writer);
    if (!QFileInfo(output).exists() || QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "tavrin-make-manual: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
