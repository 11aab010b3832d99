// The help pages as the program opens them: staged beside the executable,
// well-formed, every link and picture found, nothing fetched from elsewhere.

#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

namespace {

// What one pass of ReadPage() collects, so the tests work on plain lists and need not parse again.
struct Page {
    QSet<QString> ids;
    QStringList links;     // <a href>
    QStringList resources; // <img src>, <link href>: loaded with the page
    struct Picture {
        QString src;
        // The size given in the page. A missing or non-numeric attribute reads as 0 and so fails
        // the comparison with the real picture.
        int width, height;
    };
    std::vector<Picture> pictures;
};

QString HelpDir() { return QString::fromStdString(testing_support::BinaryDir()) + "/help"; }

// Reads a page as XML; the pages are written so that any browser and a strict
// parser agree on their structure.
bool ReadPage(const QString &name, Page *page, QString *error)
{
    QFile file(HelpDir() + "/" + name);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + file.fileName();
        return false;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Attributes come only with start elements, and an empty element such as <img/> is
        // reported as one too.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // An id on any element counts as a possible link target.
        if (a.hasAttribute("id"))
            page->ids.insert(a.value("id").toString());
        const auto tag = xml.name();
        if (tag == QLatin1String("a") && a.hasAttribute("href"))
            page->links << a.value("href").toString();
        if (tag == QLatin1String("link"))
            page->resources << a.value("href").toString();
        if (tag == QLatin1String("img")) {
            page->resources << a.value("src").toString();
            page->pictures.push_back(
                {a.value("src").toString(), a.value("width").toInt(), a.value("height").toInt()});
        }
    }
    // atEnd() is also true after a parse error, so only this check tells a complete page from one
    // that broke off midway.
    if (xml.hasError()) {
        *error = QString("%1 line %2: %3").arg(name).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

class HelpPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // pages_[name] creates the entry that ReadPage() fills. A fatal failure in SetUp() keeps
        // the test body from running on half-read pages.
        for (const char *name : {"KVNHelp.html", "KVNTutorial.html"}) {
            QString error;
            ASSERT_TRUE(ReadPage(name, &pages_[name], &error)) << error.toStdString();
        }
    }
    // Keyed by file name exactly as links write it, so a link's file part can be looked up
    // directly.
    std::map<QString, Page> pages_;
};

TEST_F(HelpPages, EveryLinkLeadsToAPageAndAnAnchorThatExist)
{
    for (const auto &[name, page] : pages_) {
        for (const QString &link : page.links) {
            SCOPED_TRACE((name + ": " + link).toStdString());
            // "KVNHelp.html#x" splits into that file and the anchor "x". "#x" has an empty file
            // part and means the current page, and a link without '#' has no anchor to check.
            const int hash = link.indexOf('#');
            const QString file = hash < 0 ? link : link.left(hash);
            const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
            const QString target = file.isEmpty() ? name : file;
            // Fatal, because at(target) below would throw for an unknown page. Links to web
            // addresses fail here too.
            ASSERT_EQ(pages_.count(target), 1u) << "links only to the two help pages";
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(pages_.at(target).ids.contains(anchor));
            }
        }
    }
}

TEST_F(HelpPages, StylesheetAndPicturesAreLocalFilesBesideThePages)
{
    for (const auto &[name, page] : pages_) {
        // Without this, a page with no resources would pass the loop unchecked.
        EXPECT_FALSE(page.resources.isEmpty());
        for (const QString &resource : page.resources) {
            SCOPED_TRACE((name + ": " + resource).toStdString());
            // A colon gives away any scheme, such as "https:" or "data:". A leading slash covers
            // absolute paths and "//host" forms.
            EXPECT_FALSE(resource.contains(':') || resource.startsWith('/')) << "must not be fetched from elsewhere";
            EXPECT_TRUE(QFileInfo::exists(HelpDir() + "/" + resource));
        }
        for (const Page::Picture &picture : page.pictures) {
            SCOPED_TRACE((name + ": " + picture.src).toStdString());
            const QImage image(HelpDir() + "/" + picture.src);
            // A null image means the file is missing or cannot be decoded, and then there is no
            // size to compare.
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << "the page reserves another size";
        }
    }
}

}  // namespace
