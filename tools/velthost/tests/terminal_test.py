#!/usr/bin/env python3
# velthost on a terminal, as a user meets it: run under a pseudo-terminal (Wine's console over
# a Unix tty), its Cyrillic lines must arrive as UTF-8, unbroken, and the progress must never be
# glued to a finding. Also the progress as lines when the findings go to a file, and file names
# in messages as they were typed.
#
# usage: terminal_test.py WINE_RUN VELTHOST_EXE SPELLER HYPHENATOR DICTIONARY SAMPLE
# (Unix paths; exit 0 passed, 1 failed, 77 skipped when an engine or ru.lex is not built)
import os
import pty
import re
import select
import subprocess
import sys
import tempfile

wine_run, exe, speller, hyphenator, dictionary, sample = sys.argv[1:7]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def wine(path):
    return "Z:" + path.replace("/", "\\")


def host(args, cwd, stdout_pty, stderr_pty):
    """Runs the host; returns (what the terminal got, stdout file, stderr file, exit code)."""
    command = [wine_run, exe, "--speller", wine(speller), "--hyphenator", wine(hyphenator),
               "--dictionary", wine(dictionary)] + args
    master, slave = pty.openpty()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, cwd=cwd, stdin=slave,
                                   stdout=slave if stdout_pty else out,
                                   stderr=slave if stderr_pty else err, close_fds=True)
        os.close(slave)
        terminal = b""
        while True:
            ready, _, _ = select.select([master], [], [], 120)
            if not ready:
                process.kill()
                break
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the other side has closed
                break
            if not chunk:
                break
            terminal += chunk
        os.close(master)
        code = process.wait(timeout=120)
        out.seek(0)
        err.seek(0)
        return terminal, out.read(), err.read(), code


def screen_lines(terminal):
    """The lines a terminal shows: escape sequences dropped, a carriage return writing over."""
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", terminal).decode("utf-8", "replace")
    lines = []
    for raw in text.replace("\r\n", "\n").split("\n"):
        shown = ""
        for piece in raw.split("\r"):
            shown = piece + shown[len(piece):]
        lines.append(shown.rstrip())
    return lines


for path in (speller, hyphenator, dictionary):
    if not os.path.exists(path):
        print("SKIPPED: not built yet: " + path)
        sys.exit(77)

with tempfile.TemporaryDirectory() as folder:
    with open(sample, "rb") as f:
        sample_bytes = f.read()

    # 1. Both streams on the terminal: the same lines as in a file, as UTF-8, none wrapped.
    terminal, _, _, code = host(["--hyphenate", wine(sample)], folder, True, True)
    _, in_file, _, _ = host(["--hyphenate", wine(sample)], folder, False, False)
    check(code == 0, "exit code 0 on a terminal, got %d" % code)
    check("малоко: misspelt; suggestions: молоко".encode() in terminal,
          "the Cyrillic finding arrives as UTF-8")
    check("\ufffd".encode() not in terminal, "no replacement character on the terminal")
    shown = screen_lines(terminal)
    expected = [line for line in in_file.decode("utf-8").splitlines()
                if line and not line.startswith("words checked")]
    check(any(len(line) > 80 for line in expected), "the sample has lines beyond 80 columns")
    for line in expected:
        check(line in shown, "line shown whole on the terminal: " + line[:60])

    # 2. A long text: progress on the terminal never shares a line with a finding.
    long_text = os.path.join(folder, "long.txt")
    with open(long_text, "wb") as f:
        f.write(sample_bytes * 60)
    terminal, _, _, code = host([wine(long_text)], folder, True, True)
    shown = screen_lines(terminal)
    findings = [line for line in shown if re.match(r"^\d+:\d+: ", line)]
    check(len(findings) > 100, "the long text's findings are shown (%d)" % len(findings))
    check(all("velthost:" not in line for line in findings), "no progress glued to a finding")
    check("velthost: " in terminal.decode("utf-8", "replace"), "progress is shown on a terminal")

    # 3. Findings to a file, progress to the terminal: a line every tenth.
    terminal, in_file, _, code = host([wine(long_text)], folder, False, True)
    tenths = [line for line in screen_lines(terminal) if re.fullmatch(r"velthost: \d+%", line)]
    check(tenths == ["velthost: %d%%" % p for p in range(10, 101, 10)],
          "progress lines every 10%%: %s" % tenths)
    check(b"velthost:" not in in_file, "no progress in the findings' file")

    # 4. A file name in a message as it was typed (relative, from the host's folder).
    _, _, err, code = host(["нет/такого.txt"], folder, False, False)
    check(code == 2, "a missing input gives exit code 2, got %d" % code)
    message = err.decode("utf-8", "replace")
    check("нет/такого.txt does not exist" in message and "Z:" not in message,
          "the missing file named as typed: " + message.strip())

    # 5. A KOI8-R text read automatically is refused and nothing is checked; asked for, it is
    # checked as its UTF-8 original, and so is a code page 866 text.
    text = sample_bytes.decode("utf-8").replace("\u2014", "-").replace("\u00ab", '"')
    text = text.replace("\u00bb", '"')
    for name, codec in (("utf8.txt", "utf-8"), ("koi8.txt", "koi8_r"), ("cp866.txt", "cp866")):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode(codec))
    _, out, err, code = host(["koi8.txt"], folder, False, False)
    check(code == 2 and b"looks like KOI8-R; use --encoding koi8-r" in err and out == b"",
          "KOI8-R refused: %d %r" % (code, err))
    summary = re.compile(rb", time: .*")
    _, original, _, _ = host(["utf8.txt"], folder, False, False)
    check(b"misspelt" in original, "the UTF-8 original has findings")
    for name, encoding in (("koi8.txt", "koi8-r"), ("cp866.txt", "cp866")):
        _, out, _, code = host(["--encoding", encoding, name], folder, False, False)
        check(code == 0 and summary.sub(b"", out) == summary.sub(b"", original),
              "the %s text checked as its UTF-8 original" % encoding)

print("%d failed checks" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
