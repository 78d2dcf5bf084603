"""Installs velmora into a scratch prefix and packs it for Debian, then checks what a
desktop and a fresh Debian 12 need: the files in their places, the desktop entry and the
metadata accepted by their validators and naming one another, the icon in every size,
the package's declared dependencies covering everything the program opens, lintian finding
no error and no warning, and the unpacked program starting. Nothing is installed onto this machine.

    test_package.py --cmake CMAKE --cpack CPACK --build-dir DIR --source-dir DIR --scratch DIR
"""

import argparse
import configparser
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

APP_ID = "org.velmora.Velmora"
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
# The lesson's file type, its definition for the shared MIME database and its icon.
LESSON_TYPE = "application/x-velmora"
LESSON_ICON = "application-x-velmora"
MIME_PACKAGE = f"share/mime/packages/{APP_ID}.xml"

# Relative to the prefix: what `cmake --install` must put there.
EXPECTED_FILES = [
    "bin/velmora",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    *(f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in PNG_SIZES),
    MIME_PACKAGE,
    f"share/icons/hicolor/scalable/mimetypes/{LESSON_ICON}.svg",
    *(f"share/icons/hicolor/{n}x{n}/mimetypes/{LESSON_ICON}.png" for n in PNG_SIZES),
    "share/doc/velmora/copyright",
    "share/doc/velmora/changelog.gz",
    "share/man/man1/velmora.1.gz",
    "share/man/en/man1/velmora.1.gz",
]

# The font families the program opens by name, and the Debian packages each of which has
# them all, as the package's one dependency for its fonts offers them, in its order.
FONT_FAMILIES = ("Liberation Sans", "Liberation Mono")
FONT_PACKAGES = ("fonts-liberation2", "fonts-liberation")

options = None


def run(*command, **kwargs):
    """Runs a command and returns its output; a failure carries the command's own words."""
    result = subprocess.run(
        [str(part) for part in command],
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        **kwargs,
    )
    if result.returncode != 0:
        raise AssertionError(
            f"{' '.join(map(str, command))} exited with {result.returncode}:\n{result.stdout}"
        )
    return result.stdout


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


def png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", data[16:24])


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def parse_depends(field):
    """'a (>= 1), b | c' -> [[('a', '>=', '1')], [('b', None, None), ('c', None, None)]]"""
    groups = []
    for group in field.split(","):
        alternatives = []
        for alternative in group.split("|"):
            match = re.fullmatch(
                r"\s*([a-z0-9][a-z0-9+.-]*)(?::\w+)?"
                r"\s*(?:\(\s*(<<|<=|=|>=|>>)\s*([^)\s]+)\s*\))?\s*",
                alternative,
            )
            if not match:
                raise AssertionError(f"malformed dependency {alternative!r} in {field!r}")
            alternatives.append(match.groups())
        groups.append(alternatives)
    return groups


def installed_version(package):
    result = subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}\t${Version}", package],
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        text=True,
    )
    if result.returncode != 0 or not result.stdout.startswith("install ok installed"):
        return None
    return result.stdout.split("\t")[1]


def satisfied_here(name, relation, version):
    have = installed_version(name)
    if have is None:
        return False
    if relation is None:
        return True
    operators = {"<<": "lt", "<=": "le", "=": "eq", ">=": "ge", ">>": "gt"}
    comparison = ["dpkg", "--compare-versions", have, operators[relation], version]
    return subprocess.run(comparison).returncode == 0


def owning_package(path):
    output = run("dpkg-query", "-S", path)
    return output.split(":")[0].strip()


class InstalledTree(unittest.TestCase):
    """`cmake --install --prefix` into a scratch folder."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = fresh_folder(options.scratch / "prefix")
        run(options.cmake, "--install", options.build_dir, "--prefix", cls.prefix)

    def test_every_file_is_in_its_place(self):
        for relative in EXPECTED_FILES:
            with self.subTest(file=relative):
                self.assertTrue((self.prefix / relative).is_file(), f"{relative} not installed")
        self.assertTrue(os.access(self.prefix / "bin/velmora", os.X_OK))

    def test_icon_sizes_are_what_their_folders_say(self):
        for size in PNG_SIZES:
            for icon in (f"apps/{APP_ID}", f"mimetypes/{LESSON_ICON}"):
                with self.subTest(size=size, icon=icon):
                    path = self.prefix / f"share/icons/hicolor/{size}x{size}/{icon}.png"
                    self.assertEqual(png_size(path), (size, size))
        svg = ElementTree.parse(self.prefix / f"share/icons/hicolor/scalable/apps/{APP_ID}.svg")
        root = svg.getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        _, _, width, height = (float(v) for v in root.get("viewBox").split())
        self.assertEqual(width, height, "the icon theme expects a square icon")

    def test_icon_sizes_are_rendered_from_the_current_svg(self):
        # The PNGs are committed; forgetting scripts/render-icons after an SVG change would
        # ship two different icons.
        icons = options.source_dir / "packaging/icons"
        recorded = (icons / "rendered-from.sha256").read_text().split()[0]
        current = run("sha256sum", icons / f"{APP_ID}.svg").split()[0]
        self.assertEqual(recorded, current, "run scripts/render-icons and commit the PNGs")

    def test_validators_accept_the_entry_and_the_metadata(self):
        run("desktop-file-validate", self.prefix / f"share/applications/{APP_ID}.desktop")
        metainfo = self.prefix / f"share/metainfo/{APP_ID}.metainfo.xml"
        run("appstreamcli", "validate", "--no-net", metainfo)

    def test_entry_metadata_icon_and_program_name_one_another(self):
        entry = desktop_entry(self.prefix / f"share/applications/{APP_ID}.desktop")
        self.assertEqual(entry["Exec"].split()[0], "velmora")
        # A lesson opened from a file manager comes as the one argument the program takes.
        self.assertEqual(entry["Exec"], "velmora %f")
        self.assertEqual(entry["MimeType"], f"{LESSON_TYPE};")
        self.assertTrue((self.prefix / "bin" / entry["Exec"].split()[0]).is_file())
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertEqual(set(entry["Categories"].strip(";").split(";")), {"Education", "Math"})
        for key in ("Name[it]", "GenericName[it]", "Comment[it]"):
            with self.subTest(key=key):
                self.assertTrue(entry.get(key), f"the entry has no Italian {key}")

        metainfo = self.prefix / f"share/metainfo/{APP_ID}.metainfo.xml"
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), f"{APP_ID}.desktop")
        self.assertEqual(component.findtext("provides/binary"), "velmora")
        self.assertEqual(component.findtext("provides/mediatype"), LESSON_TYPE)
        self.assertEqual(component.findtext("project_license"), "MIT")
        italian = "[@{http://www.w3.org/XML/1998/namespace}lang='it']"
        for element in ("summary", "description/p"):
            with self.subTest(element=element):
                self.assertIsNotNone(component.find(element + italian), f"no Italian {element}")

        # The program tells the windowing system its desktop file's name (a UTF-16 literal
        # in the binary); a different name leaves its windows without the entry's icon.
        binary = (self.prefix / "bin/velmora").read_bytes()
        self.assertIn(APP_ID.encode("utf-16-le"), binary, "the program names another desktop file")
        # Under X11 the window's class is the program's name; StartupWMClass ties it to the entry.
        self.assertEqual(entry.get("StartupWMClass"), "velmora")


class LessonType(unittest.TestCase):
    """The installed definition of the lesson's type and the desktop entry, in a MIME database
    and a folder of applications of their own beside the system's, compiled as Debian's
    triggers compile them on installing, and asked through xdg-mime as a desktop without a
    file manager of its own asks."""

    @classmethod
    def setUpClass(cls):
        prefix = fresh_folder(options.scratch / "lesson-prefix")
        run(options.cmake, "--install", options.build_dir, "--prefix", prefix)
        cls.definition = prefix / MIME_PACKAGE
        data = fresh_folder(options.scratch / "lesson-data")
        (data / "mime/packages").mkdir(parents=True)
        shutil.copy(cls.definition, data / "mime/packages")
        run("update-mime-database", data / "mime")
        (data / "applications").mkdir()
        shutil.copy(prefix / f"share/applications/{APP_ID}.desktop", data / "applications")
        run("update-desktop-database", data / "applications")
        cls.files = fresh_folder(options.scratch / "lesson-files")
        # XDG_DATA_HOME empty: the definitions of this machine's user play no part; nor do
        # the choices of default applications in its user's or its own configuration.
        empty = lambda name: str(fresh_folder(options.scratch / name))
        cls.environment = dict(os.environ, XDG_CURRENT_DESKTOP="X-Generic",
                               XDG_DATA_HOME=empty("lesson-home"),
                               XDG_CONFIG_HOME=empty("lesson-config"),
                               XDG_CONFIG_DIRS=empty("lesson-config-dirs"),
                               XDG_DATA_DIRS=f"{data}:/usr/share")

    def filetype(self, name, content):
        path = self.files / name
        path.write_bytes(content)
        return run("xdg-mime", "query", "filetype", path, env=self.environment).strip()

    def test_definition_names_the_type_its_glob_and_its_icon(self):
        namespace = "{http://www.freedesktop.org/standards/shared-mime-info}"
        root = ElementTree.parse(self.definition).getroot()
        types = root.findall(f"{namespace}mime-type")
        self.assertEqual([t.get("type") for t in types], [LESSON_TYPE])
        self.assertEqual(types[0].find(f"{namespace}glob").get("pattern"), "*.velmora")
        self.assertEqual(types[0].find(f"{namespace}icon").get("name"), LESSON_ICON)

    def test_a_lesson_is_known_by_its_name_and_by_its_content(self):
        # A lesson the program wrote: the fuzzer's first seed.
        lesson = (options.source_dir / "tests/fuzz/lesson_corpus/defaults.velmora").read_bytes()
        for name in ("dimostrazione.velmora", "dimostrazione-senza-estensione"):
            with self.subTest(name=name):
                self.assertEqual(self.filetype(name, lesson), LESSON_TYPE)

    def test_other_json_is_no_lesson(self):
        self.assertNotEqual(self.filetype("altro-json", b'{\n    "version": 3\n}\n'), LESSON_TYPE)

    def test_velmora_opens_a_lesson_by_default(self):
        # Where no choice has been made, the one application whose entry takes the type.
        default = run("xdg-mime", "query", "default", LESSON_TYPE, env=self.environment)
        self.assertEqual(default.strip(), f"{APP_ID}.desktop")


class DebianPackage(unittest.TestCase):
    """`cpack -G DEB` into a scratch folder, then `dpkg-deb` on what it made."""

    @classmethod
    def setUpClass(cls):
        out = fresh_folder(options.scratch / "deb")
        config = options.build_dir / "CPackConfig.cmake"
        run(options.cpack, "-G", "DEB", "--config", config, "-B", out)
        packages = sorted(out.glob("*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"cpack made {[p.name for p in packages]}, not one package")
        cls.deb = packages[0]
        cls.root = fresh_folder(options.scratch / "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)
        cls.depends = parse_depends(run("dpkg-deb", "-f", cls.deb, "Depends"))
        cls.depended = {name for group in cls.depends for name, _, _ in group}

    def test_file_name_is_debian_style(self):
        cache = (options.build_dir / "CMakeCache.txt").read_text()
        version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache, re.M).group(1)
        arch = run("dpkg", "--print-architecture").strip()
        self.assertEqual(self.deb.name, f"velmora_{version}_{arch}.deb")
        self.assertEqual(run("dpkg-deb", "-f", self.deb, "Package").strip(), "velmora")
        self.assertEqual(run("dpkg-deb", "-f", self.deb, "Version").strip(), version)

    def group_of(self, name):
        """The dependency that names the package, as the names of its alternatives."""
        for group in self.depends:
            names = tuple(alternative for alternative, _, _ in group)
            if name in names:
                return names
        return None

    def test_depends_names_the_fonts_translations_and_qt_libraries(self):
        required = ("qt6-translations-l10n", "libqt6core6", "libqt6gui6", "libqt6widgets6")
        for name in required:
            with self.subTest(package=name):
                self.assertIn(name, self.depended)
        # The fonts from either package, in one dependency that offers nothing else.
        for name in FONT_PACKAGES:
            with self.subTest(package=name):
                self.assertEqual(self.group_of(name), FONT_PACKAGES)

    def test_what_the_program_opens_at_run_time_comes_from_a_dependency(self):
        # The owners on this Debian machine of the files the program loads by name: the xcb
        # platform plugin and the Italian texts of Qt's dialogs.
        multiarch = run("dpkg-architecture", "-qDEB_HOST_MULTIARCH").strip()
        files = {
            "xcb platform plugin": f"/usr/lib/{multiarch}/qt6/plugins/platforms/libqxcb.so",
            "Italian Qt texts": "/usr/share/qt6/translations/qtbase_it.qm",
        }
        for what, path in files.items():
            with self.subTest(what=what):
                owner = owning_package(path)
                self.assertIn(owner, self.depended, f"{path} comes from {owner}, no dependency")
        # The fonts standing in for the captions' families, from whichever Liberation
        # package this machine has: the dependency that names it must be one whose every
        # alternative has the families, so that any of them a machine installs will do.
        for family in FONT_FAMILIES:
            with self.subTest(what=family):
                found, path = run("fc-match", "-f", "%{family}\t%{file}", family).split("\t")
                self.assertEqual(found.split(",")[0], family, f"{family} is not installed")
                owner = owning_package(path)
                self.assertIn(owner, FONT_PACKAGES, f"{path} comes from {owner}")
                group = self.group_of(owner)
                self.assertIsNotNone(group, f"{path} comes from {owner}, no dependency")
                self.assertTrue(set(group) <= set(FONT_PACKAGES),
                                f"{' | '.join(group)} may install no {family}")

    def test_every_dependency_is_a_real_package_at_a_reachable_version(self):
        # This machine is the Debian release the package is for: each dependency must be
        # met by a package installed here, which catches a misspelt name or a version
        # only a newer release has.
        for group in self.depends:
            with self.subTest(dependency=group):
                self.assertTrue(any(satisfied_here(*alternative) for alternative in group))

    def test_contents_are_the_installed_files_under_usr_owned_by_root(self):
        listing = run("dpkg-deb", "-c", self.deb).splitlines()
        files = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if not mode.startswith("d"):
                files[path.removeprefix("./")] = mode
        self.assertEqual(sorted(files), sorted(f"usr/{relative}" for relative in EXPECTED_FILES))
        self.assertEqual(files["usr/bin/velmora"], "-rwxr-xr-x")

    def test_lintian_finds_no_error_and_no_warning(self):
        # Pedantic and informational tags are printed for the record, not failed on.
        result = subprocess.run(["lintian", "--display-info", "--pedantic", self.deb],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        tags = [line for line in result.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
        for tag in tags:
            print(f"lintian: {tag}", file=sys.stderr)
        self.assertEqual([tag for tag in tags if tag[0] in "EW"], [])
        self.assertNotIn(result.returncode, (2,), result.stdout)

    def test_changelog_names_the_packaged_version(self):
        # A new version without its changelog entry would ship the old one's.
        changelog = options.source_dir / "packaging/changelog"
        version = run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").strip()
        self.assertEqual(version, run("dpkg-deb", "-f", self.deb, "Version").strip())

    def test_manual_pages_read_cleanly(self):
        for page in ("man1/velmora.1.gz", "en/man1/velmora.1.gz"):
            with self.subTest(page=page):
                path = self.root / "usr/share/man" / page
                result = subprocess.run(["man", "--warnings", "-l", "-Tutf8", "-Z", path],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                text = run("man", "-l", path)
                self.assertIn("--version", text.replace("\u2010", "-"))

    def test_unpacked_tree_passes_appstream_tree_validation(self):
        # Checks the metadata against the desktop entry and icons as they lie in the package.
        run("appstreamcli", "validate-tree", "--no-net", self.root)

    def test_unpacked_program_starts(self):
        binary = self.root / "usr/bin/velmora"
        self.assertEqual(binary.read_bytes()[:4], b"\x7fELF")
        self.assertNotIn("not found", run("ldd", binary))
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        with subprocess.Popen(
            [binary], env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True
        ) as program:
            try:
                # velmora runs until its user ends it: a program that cannot start exits at
                # once. A slow start only makes this wait longer, never fail.
                program.wait(timeout=2)
                self.fail(f"velmora exited with {program.returncode}:\n{program.stdout.read()}")
            except subprocess.TimeoutExpired:
                pass
            finally:
                program.kill()

def main():
    global options
    parser = argparse.ArgumentParser()
    for name in ("cmake", "cpack"):
        parser.add_argument(f"--{name}", required=True)
    for name in ("build-dir", "source-dir", "scratch"):
        parser.add_argument(f"--{name}", type=Path, required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
