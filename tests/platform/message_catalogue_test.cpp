// The .po reader and the catalogue the game's texts are looked up in.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "platform/catalogue.hpp"
#include "platform/po_file.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"
#include "support/temp_dir.hpp"

namespace convoy::platform {
namespace {

// One text carries the whole grammar, and the expectations pick it apart by key. START checks the
// plain path, LEFT appears twice to check that a context splits one msgid into two entries, and
// GUESS, UNTRANSLATED and OLD must be absent from the messages.
TEST(PoFile, ReadsWhatTranslatorsToolsWrite) {
    // The text opens with a UTF-8 byte order mark, so the first comment line is recognised only if
    // the reader skips those three bytes. The literals are broken after \x87 and \x88 because the
    // next letters, A and C, are hex digits and would be taken into the escape.
    const std::string text =
        "\xEF\xBB\xBF# translator comment\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Language: fr\\n\"\n"
        "\"X-Language-Name: FRAN\xC3\x87"
        "AIS\\n\"\n"
        "\n"
        "#: menu.json\n"
        "msgid \"START\"\n"
        "msgstr \"JOUER\"\n"
        "\n"
        "msgid \"\"\n"
        "\"Two \"\n"
        "\"lines\"\n"
        "msgstr \"Deux\\nlignes \\\"ici\\\" \\\\ \\t.\"\n"
        "\n"
        "#, fuzzy\n"
        "msgid \"GUESS\"\n"
        "msgstr \"DEVINE\"\n"
        "\n"
        "msgid \"UNTRANSLATED\"\n"
        "msgstr \"\"\n"
        "\n"
        "msgctxt \"key\"\n"
        "msgid \"LEFT\"\n"
        "msgstr \"FL\xC3\x88"
        "CHE GAUCHE\"\n"
        "\n"
        "msgid \"LEFT\"\n"
        "msgstr \"GAUCHE\"\n"
        "\n"
        "msgid \"%d truck\"\n"
        "msgid_plural \"%d trucks\"\n"
        "msgstr[0] \"%d camion\"\n"
        "msgstr[1] \"%d camions\"\n"
        "#~ msgid \"OLD\"\n"
        "#~ msgstr \"VIEUX\"\n";
    const PoCatalogue po = parsePo("fr.po", text);
    // The streamed front() runs only when the expectation fails, that is when there is an error to
    // show, so it is never called on an empty list.
    EXPECT_TRUE(po.errors.empty()) << po.errors.front();
    EXPECT_EQ(po.header.at("Language"), "fr");
    EXPECT_EQ(po.header.at("X-Language-Name"),
              "FRAN\xC3\x87"
              "AIS");
    EXPECT_EQ(po.messages.at("START"), "JOUER");
    EXPECT_EQ(po.messages.at("Two lines"), "Deux\nlignes \"ici\" \\ \t.");
    EXPECT_EQ(po.messages.count("GUESS"), 0u) << "a fuzzy entry awaits review and is not used";
    EXPECT_EQ(po.messages.count("UNTRANSLATED"), 0u);
    EXPECT_EQ(po.messages.at("LEFT"), "GAUCHE") << "a context keeps its entry apart";
    // An entry with a context is keyed by the context, the byte 4 and the msgid. No literal split
    // is needed here because L is not a hex digit.
    EXPECT_EQ(po.messages.at(std::string("key\x04LEFT")),
              "FL\xC3\x88"
              "CHE GAUCHE");
    // A plural entry is served under its singular msgid with the text of msgstr[0].
    EXPECT_EQ(po.messages.at("%d truck"), "%d camion");
    EXPECT_EQ(po.messages.count("OLD"), 0u);
    // The seven are START, Two lines, GUESS, UNTRANSLATED, LEFT with its context, LEFT without it,
    // and %d truck. The entry behind #~ is not counted.
    EXPECT_EQ(po.ids.size(), 7u);  // untranslated and fuzzy ones too, not the header
}

TEST(PoFile, AMalformedLineIsNamedByFileAndLineAndKeepsWhatCameBefore) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"msgid \"A\"\nmsgstr \"a\"\nmsgid \"B\nmsgstr \"b\"\n",
         "fr.po:3: msgid: a text in double quotes was expected"},
        {"msgid \"A\"\nmsgstr \"a\"\nmsgid \"B\"\nmsgid \"C\"\nmsgstr \"c\"\n",
         "fr.po:3: the entry has a msgid but no msgstr"},
        {"msgid \"A\"\nmsgstr \"a\"\nmsgstr \"b\"\n", "fr.po:3: a second msgstr for the msgid of line 1"},
        {"msgid \"A\"\nmsgstr \"a\"\nmsgtxt \"x\"\n",
         "fr.po:3: unknown keyword 'msgtxt' (msgid, msgstr, msgctxt, msgid_plural, msgstr[N])"},
        {"msgid \"A\"\nmsgstr \"a\\q\"\n", "fr.po:2: msgstr: unknown escape \\q"},
        {"msgid \"A\"\nmsgstr \"a\"\n\"orphan\"\n", ""},
        {"\"orphan\"\nmsgid \"A\"\nmsgstr \"a\"\n",
         "fr.po:1: a continued text with no msgid or msgstr before it"},
        {"msgstr \"a\"\n", "fr.po:1: msgstr without a msgid"},
        {"msgid \"A\"\nmsgstr \"a\" \"b\"\n",
         "fr.po:2: msgstr: a double quote inside a text must be written \\\""},
    };
    for (const Case& c : cases) {
        const PoCatalogue po = parsePo("fr.po", c.text);
        if (*c.error == '\0') {
            // A continuation after the msgstr belongs to it.
            EXPECT_TRUE(po.errors.empty()) << c.text;
            EXPECT_EQ(po.messages.at("A"), "aorphan");
            continue;
        }
        // An assertion rather than an expectation, because front() below needs an element. A
        // failure here ends the test and skips the cases after it.
        ASSERT_EQ(po.errors.size(), 1u) << c.text;
        EXPECT_EQ(po.errors.front(), c.error) << c.text;
        // Selects the texts whose first entry is complete before the bad line. For the second
        // msgstr this also shows that the first one stays: A is still "a", not "b".
        if (std::string(c.text).starts_with("msgid \"A\"\nmsgstr \"a\"\n")) {
            EXPECT_EQ(po.messages.at("A"), "a") << "entries before the bad line still serve: " << c.text;
        }
    }
}

// Only a plain {N} that the msgid has too may be in a translation: a width, a
// fill or any other format in braces would be obeyed when the text is shown.
TEST(PoFile, ATranslationWithAnythingButPlainPlaceholdersIsRefusedWithItsLine) {
    const struct {
        const char* msgstr;
        const char* error;  ///< empty: accepted
    } cases[] = {
        {"ARGENT {0}", ""},
        {"{1} : {0}", ""},
        {"{0:>2000000000}",
         "fr.po:5: the translation of \"CASH {0} OF {1}\" has {0:>2000000000}: only {0} to {1} may be in "
         "braces"},
        {"ARGENT {2}",
         "fr.po:5: the translation of \"CASH {0} OF {1}\" has {2}: only {0} to {1} may be in braces"},
        {"ARGENT {}",
         "fr.po:5: the translation of \"CASH {0} OF {1}\" has {}: only {0} to {1} may be in braces"},
        {"ARGENT {0",
         "fr.po:5: the translation of \"CASH {0} OF {1}\" has {0: only {0} to {1} may be in braces"},
        {"ARGENT }",
         "fr.po:5: the translation of \"CASH {0} OF {1}\" has }: only {0} to {1} may be in braces"},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string("msgid \"A\"\nmsgstr \"a\"\n\nmsgid \"CASH {0} OF {1}\"\nmsgstr \"") + c.msgstr +
            "\"\nmsgid \"B\"\nmsgstr \"b\"\n";
        const PoCatalogue po = parsePo("fr.po", text);
        EXPECT_EQ(po.messages.at("A"), "a");
        EXPECT_EQ(po.messages.at("B"), "b") << "the entries after a refused one still serve";
        if (*c.error == '\0') {
            EXPECT_TRUE(po.errors.empty()) << c.msgstr;
            EXPECT_EQ(po.messages.at("CASH {0} OF {1}"), c.msgstr);
            continue;
        }
        ASSERT_EQ(po.errors.size(), 1u) << c.msgstr;
        EXPECT_EQ(po.errors.front(), c.error);
        EXPECT_EQ(po.messages.count("CASH {0} OF {1}"), 0u) << "a refused translation is not used";
    }
    // An id without placeholders takes none.
    const PoCatalogue plain = parsePo("fr.po", "msgid \"GARAGE\"\nmsgstr \"GARAGE {0}\"\n");
    ASSERT_EQ(plain.errors.size(), 1u);
    EXPECT_EQ(plain.errors.front(),
              "fr.po:2: the translation of \"GARAGE\" has {0}: its msgid has no placeholder");
}

// A binary file in place of a catalogue: its error shows bytes, never sends them.
TEST(PoFile, ABinaryFileIsReportedInPrintableText) {
    const PoCatalogue po = parsePo("fr.po", std::string("\x7f"
                                                        "ELF\x02\x01\x01\0\0\x1b[31m",
                                                        14));
    ASSERT_EQ(po.errors.size(), 1u);
    for (const char c : po.errors.front()) {
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) << po.errors.front();
    }
}

// The members are built in this order and destroyed in reverse: settings refers to store, and
// captured listens to log, so each must come after what it uses.
class CatalogueTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a test builds its catalogue.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.path() / name) << text; }
    testing::TempDir dir;
    MemoryPreferenceStore store;
    Settings settings{store};
    engine::Log log;
    engine::LogCapture captured{log};
};

TEST_F(CatalogueTest, ShowsTheChosenLanguageAndEnglishWhereItHasNoTranslation) {
    write("fr.po",
          "msgid \"\"\nmsgstr \"X-Language-Name: FRANCAIS\\n\"\nmsgid \"START\"\nmsgstr \"JOUER\"\n");
    write("de.po", "msgid \"START\"\nmsgstr \"LOS\"\n");
    write("notes.txt", "msgid \"START\"\nmsgstr \"NO\"\n");
    // Built once after the files are written, while the language changes below go through
    // settings. The same object must therefore follow each change when it is asked.
    const Catalogue catalogue(dir.path(), settings, log);
    ASSERT_EQ(catalogue.languages().size(), 3u);
    // English comes first though no file provides it, then the codes in alphabetical order
    // although fr.po was written before de.po. The .txt file adds no language.
    EXPECT_EQ(catalogue.languages()[0].code, "en");
    EXPECT_EQ(catalogue.languages()[1].code, "de");
    EXPECT_EQ(catalogue.languages()[1].name, "de") << "without a name in its header, its code";
    EXPECT_EQ(catalogue.languages()[2].name, "FRANCAIS");

    EXPECT_EQ(catalogue.translate("START"), "START");
    settings.setLanguage("fr");
    EXPECT_EQ(catalogue.translate("START"), "JOUER");
    EXPECT_EQ(catalogue.translate("EXIT"), "EXIT");
    EXPECT_EQ(catalogue.current(), "fr");
    // An override wins over the language set before it, which is still fr.
    settings.overrideLanguage("de");
    EXPECT_EQ(catalogue.translate("START"), "LOS");
    settings.overrideLanguage("xx");  // no such catalogue
    EXPECT_EQ(catalogue.translate("START"), "START");
    EXPECT_EQ(catalogue.current(), "en");
    // Naming a language in the call ignores the current choice, which has fallen back to English
    // here.
    EXPECT_EQ(catalogue.translate("de", "START"), "LOS");
    EXPECT_EQ(captured.lines().size(), 0u);
}

TEST_F(CatalogueTest, ABadFileIsLoggedWithItsLineAndItsGoodEntriesServe) {
    write("fr.po", "msgid \"START\"\nmsgstr \"JOUER\"\nmsgid \"EXIT\"\nmsgstr QUITTER\n");
    const Catalogue catalogue(dir.path(), settings, log);
    settings.setLanguage("fr");
    EXPECT_EQ(catalogue.translate("START"), "JOUER");
    EXPECT_EQ(catalogue.translate("EXIT"), "EXIT");
    ASSERT_EQ(captured.errorCount(), 1u);
    // Searches within the line, so the log may put words of its own around the reader's message.
    EXPECT_NE(captured.lines().front().text.find("fr.po:4: msgstr: a text in double quotes was expected"),
              std::string::npos)
        << captured.lines().front().text;
}

TEST_F(CatalogueTest, NoFolderIsEnglishOnly) {
    const Catalogue catalogue(dir.path() / "missing", settings, log);
    ASSERT_EQ(catalogue.languages().size(), 1u);
    // Choosing a language that has no catalogue must still leave the English texts in place.
    settings.setLanguage("fr");
    EXPECT_EQ(catalogue.translate("START"), "START");
    EXPECT_EQ(catalogueLanguages(dir.path() / "missing"), std::vector<std::string>{"en"});
}

TEST(ShippedCatalogues, EveryLanguageReadsCleanlyAndTranslatesTheMenu) {
    engine::Log log;
    engine::LogCapture captured{log};
    MemoryPreferenceStore store;
    Settings settings{store};
    const Catalogue catalogue(CONVOY_SOURCE_DIR "/assets/lang", settings, log);
    EXPECT_EQ(captured.errorCount(), 0u);
    // With English alone the loop below would check nothing and pass, so at least one more
    // language is required.
    ASSERT_GE(catalogue.languages().size(), 2u);
    for (const auto& l : catalogue.languages()) {
        if (l.code == "en") continue;
        // A text without a translation comes back unchanged, so equality with START reveals a
        // missing entry. A language whose real word were START would fail here too.
        EXPECT_NE(catalogue.translate(l.code, "START"), "START") << l.code;
        EXPECT_NE(l.name, l.code) << l.code << ".po names its language in X-Language-Name";
    }
}

}  // namespace
}  // namespace convoy::platform
