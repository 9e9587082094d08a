import os
import tempfile
import textwrap
import unittest

import check_translations


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(textwrap.dedent(text))


CATALOG_HEAD = 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\n'


class MissingTexts(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        write(self.root, "framework/core/Box.cpp", r'''
            void Ask() {
                Show(_("Delete \"%s\"?"), _("Cancel"));
                Show(dgettext(RuntimeTextDomain, "&Yes"), QStringLiteral("not shown"));
                Show(pgettext("parity", "Cancel"));
            }
            const char *Captions[] = {N_("Print Label"), N_("%1 / %2")};
            ''')
        write(self.root, "labels/Window.cpp", 'void f() { Show(_("Cancel")); }\n')
        write(self.root, "forms/TfrmTest.ui", '''\
            <ui version="4.0"><widget class="QDialog" name="TfrmTest">
             <property name="windowTitle"><string>Label Setup</string></property>
             <property name="styleSheet"><string>color: red</string></property>
             <widget class="QLineEdit" name="edName">
              <property name="placeholderText"><string>Name</string></property>
              <property name="text"><string notr="true">edName</string></property>
             </widget>
             <widget class="QTabWidget" name="tabs"><widget class="QWidget" name="page">
              <attribute name="title"><string>Code 128</string></attribute></widget></widget>
            </widget></ui>
            ''')
        write(self.root, "resources/locale/fr/QV.po", CATALOG_HEAD + textwrap.dedent('''\
            msgid "Cancel"
            msgstr "Annuler"

            msgid "Code 128"
            msgstr "Code 128"

            #, fuzzy
            msgid "Name"
            msgstr "Nom"
            '''))
        write(self.root, "resources/locale/fr/Zubrintek.po", CATALOG_HEAD + textwrap.dedent('''\
            msgid "Delete \\"%s\\"?"
            msgstr "Supprimer « %s » ?"

            msgid "Print "
            "Label"
            msgstr ""
            "Imprimer l'étiquette"
            '''))

    def tearDown(self):
        self.scratch.cleanup()

    def test_reports_exactly_the_shown_texts_without_a_french_entry(self):
        missing = {shown.text: shown for shown in check_translations.missing_texts(self.root)}
        # Marked texts and .ui captions count; style sheets, notr texts, texts without a letter,
        # entries split over lines, quotes inside texts and entries equal to the English do not.
        # A fuzzy entry is no translation; a text looked up in a context needs an entry in it.
        self.assertEqual(sorted(missing), ["&Yes", "Cancel", "Label Setup", "Name"])
        self.assertEqual(missing["Cancel"].context, "parity")
        self.assertEqual(missing["&Yes"].domain, "Zubrintek")
        self.assertTrue(missing["&Yes"].where.startswith("framework/core/Box.cpp"))
        self.assertEqual(missing["Label Setup"].domain, "QV")

    def test_a_complete_catalog_leaves_nothing_missing(self):
        write(self.root, "resources/locale/fr/runtime7.po", CATALOG_HEAD + textwrap.dedent('''\
            msgid "&Yes"
            msgstr "&Oui"

            msgid "Label Setup"
            msgstr "Configuration des étiquettes"

            msgid "Name"
            msgstr "Nom"

            msgctxt "parity"
            msgid "Cancel"
            msgstr "Annuler"
            '''))
        self.assertEqual(check_translations.missing_texts(self.root), [])


class UnfaithfulTranslations(unittest.TestCase):
    def test_a_lost_placeholder_or_accelerator_is_reported(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "resources/locale/fr/QV.po", CATALOG_HEAD + textwrap.dedent('''\
                msgid "Delete %s?"
                msgstr "Supprimer ?"

                msgid "Field #%1"
                msgstr "Champ #%1"

                msgid "&Yes"
                msgstr "Oui"

                msgid "Save && close"
                msgstr "Enregistrer et &fermer"

                msgid "&Print"
                msgstr "&Imprimer"
                '''))
            self.assertEqual(check_translations.unfaithful_translations(root),
                             [("QV.po", "Delete %s?"), ("QV.po", "&Yes"),
                              ("QV.po", "Save && close")])


class FrenchTypography(unittest.TestCase):
    def test_each_breach_is_reported_and_french_typography_passes(self):
        with tempfile.TemporaryDirectory() as root:
            # "_" stands for a non-breaking space in these entries.
            write(root, "resources/locale/fr/QV.po", CATALOG_HEAD + textwrap.dedent('''\
                msgid "Sorted by: %1"
                msgstr "Trié par: %1"

                msgid "Number of Labels:"
                msgstr "Nombre d'étiquettes :"

                msgid "Delete \\"%s\\"?"
                msgstr "Supprimer « %s » ?"

                msgid "Messages #1:"
                msgstr "Messages no 1_:"

                msgid "Field #%1"
                msgstr "Champ #%1"

                msgid "Values #%1"
                msgstr "Valeurs n° %1"

                msgid "100 %"
                msgstr "100 %"

                msgid "Restructuring (%d%% completed)."
                msgstr "Restructuration (%d%% terminée)."

                msgid "Do you wish to save?"
                msgstr "Enregistrer les modifications."

                msgid "Replace the file?\\nIt exists; keep it!"
                msgstr "Remplacer le fichier_?\\nIl existe_; gardez-le_!"

                msgid "Delete \\"%s\\" on %1:%2 (http://host/?id=1)?"
                msgstr "Supprimer «_%s_» sur %1:%2 (http://host/?id=1)_?"

                msgid "Zoom: 100% of %d%%"
                msgstr "Zoom_: 100_% de %d_%%"

                msgid "Label #"
                msgstr "N° d'étiquette, n°_%1"

                msgid "All (*.jpg);;Bitmaps (*.bmp)"
                msgstr "Toutes (*.jpg);;Bitmaps (*.bmp)"

                msgid "Text is not Found, continue"
                msgstr "Texte introuvable, continuer_?"
                ''').replace("_", "\u00a0"))
            self.assertEqual(check_translations.typography_breaches(root), [
                ("QV.po", "Sorted by: %1", ": without a non-breaking space before it"),
                ("QV.po", "Number of Labels:", ": without a non-breaking space before it"),
                ("QV.po", 'Delete "%s"?', "« without a non-breaking space after it"),
                ("QV.po", 'Delete "%s"?', "» without a non-breaking space before it"),
                ("QV.po", 'Delete "%s"?', "? without a non-breaking space before it"),
                ("QV.po", "Messages #1:", '"no" for the number sign, not "n°"'),
                ("QV.po", "Field #%1", '"#" for the number sign, not "n°"'),
                ("QV.po", "Values #%1", "n° without a non-breaking space before its number"),
                ("QV.po", "100 %", "% after a number without a non-breaking space"),
                ("QV.po", "Restructuring (%d%% completed).",
                 "% after a number without a non-breaking space"),
                ("QV.po", "Do you wish to save?", 'a question that does not end with "?"'),
            ])


if __name__ == "__main__":
    unittest.main()
