#!/usr/bin/env python3
"""The Debian package as a user gets it: built from this build tree, unpacked into a temporary
root (dpkg-deb -x) and its installed programs run from there; its metadata is validated and
lintian finds no error.

Usage: debian_package_itest.py BUILD_DIR SOURCE_DIR VERSION
"""
import gzip
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

BUILD, SOURCE, VERSION = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
PROGRAMS = ["tarvik", "tarvik-cli", "orv-sim"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def run(args, env=None, timeout=300):
    return subprocess.run(args, env=env, timeout=timeout, capture_output=True, text=True)


def installed_env(work):
    """A user of the installed programs: a home of their own, no bus, no build-tree hints."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("TARVIK_", "DBUS_SESSION_BUS", "XDG_"))}
    home = work / "home"
    (home / ".config").mkdir(parents=True, exist_ok=True)
    env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), TMPDIR=str(work),
               QT_QPA_PLATFORM="offscreen", QTWEBENGINE_DISABLE_SANDBOX="1",
               QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu")
    return env


def main():
    with tempfile.TemporaryDirectory(prefix="tarvik-package-") as tmp:
        work = Path(tmp)
        made = run(["cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"),
                    "-B", str(work / "out")], timeout=600)
        if made.returncode != 0:
            print(made.stdout, made.stderr, file=sys.stderr)
            return 1
        debs = list((work / "out").glob("*.deb"))
        check(len(debs) == 1, f"one package made: {debs}")
        deb = debs[0]
        root = work / "root"
        subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
        usr = root / "usr"

        # What a Debian package carries beside the programs.
        for path in ["share/doc/tarvik/copyright", "share/doc/tarvik/changelog.gz",
                     "share/metainfo/io.tarvik.Tarvik.metainfo.xml",
                     "share/applications/io.tarvik.Tarvik.desktop",
                     "share/mime/packages/io.tarvik.Tarvik.xml",
                     "share/tarvik/Views/Start.htm"] + \
                    [f"share/man/man1/{p}.1.gz" for p in PROGRAMS] + [f"bin/{p}" for p in PROGRAMS]:
            check((usr / path).is_file(), f"the package holds usr/{path}")
        if (SOURCE / "resources/AppSettings.conf").is_file():
            check((usr / "share/tarvik/AppSettings.conf").is_file(),
                  "the default program settings are installed")
        service = (usr / "share/dbus-1/services/io.tarvik.Tarvik.service").read_text()
        check("Exec=/usr/bin/tarvik\n" in service, f"bus activation starts /usr/bin/tarvik: {service}")
        with gzip.open(usr / "share/doc/tarvik/changelog.gz", "rt") as f:
            check(f.readline().startswith(f"tarvik ({VERSION})"), "the changelog names this version")

        validated = run(["appstreamcli", "validate", "--no-net",
                         str(usr / "share/metainfo/io.tarvik.Tarvik.metainfo.xml")])
        check(validated.returncode == 0, "appstreamcli validate: " + validated.stdout + validated.stderr)
        desktop = run(["desktop-file-validate", str(usr / "share/applications/io.tarvik.Tarvik.desktop")])
        check(desktop.returncode == 0 and not desktop.stdout.strip(), "desktop-file-validate: " + desktop.stdout)

        env = installed_env(work)
        for program in PROGRAMS:
            version = run([str(usr / "bin" / program), "--version"], env)
            check(version.returncode == 0 and version.stdout.strip() == f"{program} {VERSION}",
                  f"{program} --version: {version.returncode} {version.stdout!r} {version.stderr!r}")
            # Each manual page renders without a warning and names every option --help lists.
            page = run(["man", "--warnings", "-l", "-Tutf8", str(usr / f"share/man/man1/{program}.1.gz")],
                       dict(env, MANWIDTH="100"))
            check(page.returncode == 0 and not page.stderr.strip(), f"man {program}: {page.stderr}")
            with gzip.open(usr / f"share/man/man1/{program}.1.gz", "rt") as f:
                check_options_documented(program, usr, env, f.read())

        # The installed command-line tool measures against the installed simulator (found beside
        # it) and reads back what it wrote.
        measured = work / "river.tds"
        simulated = run([str(usr / "bin/tarvik-cli"), "simulate", "--stations", "9", "--profiles", "3",
                         "--speed", "200", "-o", str(measured), "--json"], env)
        check(simulated.returncode == 0, f"tarvik-cli simulate: {simulated.stdout} {simulated.stderr}")
        if simulated.returncode == 0:
            result = json.loads(simulated.stdout)
            check(abs(result["discharge"] / result["trueDischarge"] - 1) < 0.1,
                  f"the measured discharge is near the truth: {result}")
            # Its report tree takes the installed report language file.
            tree = run([str(usr / "bin/tarvik-cli"), "report", "--json", str(measured)], env)
            check(tree.returncode == 0, f"tarvik-cli report: {tree.stderr}")
            if tree.returncode == 0:
                language = json.loads(tree.stdout)["Settings"]["LanguagePath"]
                check(language == str(usr / "share/tarvik/Reports/Languages/English.xml"),
                      f"the report tree names the installed language file: {language}")
            info = run([str(usr / "bin/tarvik-cli"), "info", "--json", str(measured)], env)
            check(info.returncode == 0, f"tarvik-cli info: {info.stderr}")
            if info.returncode == 0:
                shown = json.loads(info.stdout)
                check(abs(shown["totals"]["discharge"] - result["discharge"]) < 1e-9,
                      f"info shows the discharge simulate measured: {shown.get('totals')}")

        # The installed window starts on its installed pages: the settings it saves at exit name
        # the installed report page, not the source tree's.
        started = run([str(usr / "bin/tarvik"), "--exit-after-first-paint"], env, timeout=240)
        check(started.returncode == 0 and "first paint after" in started.stdout,
              f"tarvik starts and paints: {started.returncode} {started.stdout} {started.stderr}")
        saved = Path(env["XDG_CONFIG_HOME"]) / "TarvikMeasurement/AppSettings.conf"
        settings = run([str(usr / "bin/tarvik-cli"), "settings", "--json", str(saved)], env)
        check(settings.returncode == 0, f"the window saved its settings: {settings.stderr}")
        if settings.returncode == 0:
            report = str(usr / "share/tarvik/Reports/Report.htm")
            check(report in settings.stdout, f"the window used the installed data folder ({report})")

        linted = run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", str(deb)])
        check(linted.returncode == 0, "lintian: " + linted.stdout + linted.stderr)
    return 1 if failures else 0


def check_options_documented(program, usr, env, page):
    """Every long option of the program's --help (and of each tarvik-cli command's) is in its page."""
    exe = str(usr / "bin" / program)
    helps = [run([exe, "--help"], env).stdout]
    if program == "tarvik-cli":
        commands = [line.split()[0] for line in helps[0].split("Subcommands:")[-1].splitlines()
                    if line.strip()]
        check(commands, "tarvik-cli lists its commands")
        for command in commands:
            check(command in page, f"the tarvik-cli page describes the {command} command")
            helps.append(run([exe, command, "--help"], env).stdout)
    page = page.replace("\\-", "-")  # the page's source, where an option's "-" is written "\-"
    for text in helps:
        for word in text.replace(",", " ").split():
            option = word.split("=")[0].rstrip(":]")
            if option.startswith("--") and len(option) > 2 and option.strip("-").replace("-", "").isalnum():
                check(option in page, f"the {program} manual page names {option}")


if __name__ == "__main__":
    sys.exit(main())
