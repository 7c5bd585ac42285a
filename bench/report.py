#!/usr/bin/python3
"""report.py CORE_JSON METRICS: prints the benchmark table (Markdown) and one line per budget.

CORE_JSON is Google Benchmark's JSON output of bench_core (median aggregates); METRICS holds
"metric <name> <value> <unit>" lines from the window benchmarks and the memory script.
Every budget is an upper limit on a ratio (or, for memory, on a difference in MiB, and for the
Closest column on milliseconds), so each budget line reads: budget <name> <measured> <limit>
ok|over.
"""

import json
import statistics
import sys


def load_core(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):  # skipped, e.g. no dictionary installed
            continue
        name = b.get("run_name", b["name"])
        # Benchmarks that wait for the disk are timed by the clock on the wall.
        if name.endswith("/real_time"):
            times[name[: -len("/real_time")]] = b["real_time"] * scale[b["time_unit"]]
            continue
        times[name] = b["cpu_time"] * scale[b["time_unit"]]  # nanoseconds
    return times


def load_metrics(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4 and parts[0] == "metric":
                values.setdefault(parts[1], []).append(float(parts[2]))
    # Metrics measured in several separate runs (the cold starts) are reduced to their median.
    return {k: statistics.median(v) for k, v in values.items()}


def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns"


def fmt_rate(nbytes, ns):
    return f"{nbytes / ns:.2f} GB/s"


def main():
    core = load_core(sys.argv[1])
    m = load_metrics(sys.argv[2])
    rows = []
    budgets = []

    def budget(name, measured, limit):
        budgets.append(f"budget {name} {measured:.3g} {limit:g} {'ok' if measured <= limit else 'over'}")

    sizes = [(10 << 10, "10 KB"), (1 << 20, "1 MB"), (50 << 20, "50 MB")]
    for size, label in sizes:
        floor = core[f"BM_LineEndFloor/{size}"]
        view = core[f"BM_ParseCommentBankView/{size}"]
        copied = core[f"BM_ParseCommentBank/{size}"]
        ratio = view / floor
        limit = "≤ 3× (⅓ of the floor's throughput)" if size >= 1 << 20 else ""
        rows.append((f"Bank reading, {label} (as the program loads it)",
                     f"{fmt_time(view)} ({fmt_rate(size, view)})",
                     f"{fmt_time(floor)} ({fmt_rate(size, floor)})", f"{ratio:.2f}×", limit))
        rows.append((f"Bank reading, {label}, each comment copied to a string",
                     f"{fmt_time(copied)} ({fmt_rate(size, copied)})", "same floor",
                     f"{copied / floor:.2f}×", ""))
        if size >= 1 << 20:
            budget(f"bank_reading_{label.replace(' ', '')}", ratio, 3)

    rows.append(("ExpandShortcuts, one comment", fmt_time(core["BM_ExpandShortcuts"]), "", "", ""))
    male, they = core["BM_ExpandShortcutsMale"], core["BM_ExpandShortcutsThey"]
    rows.append(("ExpandShortcuts for They, one comment (verbs agreed)", fmt_time(they),
                 f"{fmt_time(male)} (the same for Male)", f"{they / male:.2f}×", ""))
    for size, label in [(1 << 10, "1 KB"), (100 << 10, "100 KB")]:
        t = core[f"BM_CountWords/{size}"]
        rows.append((f"CountWords, {label} report", f"{fmt_time(t)} ({fmt_rate(size, t)})", "", "", ""))
    t = core[f"BM_CountCharacters/{100 << 10}"]
    rows.append(("CountCharacters, 100 KB report", f"{fmt_time(t)} ({fmt_rate(100 << 10, t)})", "", "", ""))
    rows.append(("Settings: format / parse the 25 lines",
                 f"{fmt_time(core['BM_FormatSettings'])} / {fmt_time(core['BM_ParseSettings'])}", "", "", ""))
    rows.append(("Settings: write the file (flushed to disk) / read it",
                 f"{fmt_time(core['BM_WriteSettings'])} / {fmt_time(core['BM_ReadSettings'])}", "", "", ""))

    # Spelling rows are informative; they are missing when the dictionary is not installed.
    for name, label in [("BM_OpenDictionary", "Spelling: open the en_GB dictionary"),
                        ("BM_CheckReport/2000", "Spelling: check a 2,000-word report from scratch"),
                        ("BM_CheckBank/10000", "Spelling: check a 10,000-comment bank")]:
        if name in core:
            rows.append((label, fmt_time(core[name]), "", "", ""))

    # The class budgets are held against the class file's own bytes read as a plain file:
    # opening walks and checks every page of it, so those are the bytes it reads.
    file_floor = core["BM_ClassFileBytesFloor"]
    text_floor = core["BM_ClassTextFloor"]
    opened = core["BM_OpenClass"]
    all_texts = core["BM_OpenClassAllTexts"]
    rows.append(("Class of 300 students, 1,500-character reports: open (lock, check of every page) "
                 "and read what the window shows (students, progress, the current report)",
                 fmt_time(opened), f"{fmt_time(file_floor)} (the class file read as a plain file)",
                 f"{opened / file_floor:.1f}×", "≤ 5×"))
    rows.append(("Class of 300 students: open and read every report's text",
                 fmt_time(all_texts), "same floor", f"{all_texts / file_floor:.1f}×", ""))
    rows.append(("Class of 300 students: the class's text alone (names and reports) read from a plain file",
                 fmt_time(text_floor), "", f"open {opened / text_floor:.1f}×", ""))
    rows.append(("Class of 300 students: the Class Reports list (status, counts, last change), class open",
                 fmt_time(core["BM_ClassOverview"]), "", "", ""))
    # Each export against the least an export does: open the class, read its texts and write
    # the same bytes uncompressed, atomically and flushed to disk as every export is.
    export_floor = m["export_floor"]
    for name, label in [("csv", "CSV"), ("pdf", "PDF"), ("odt", "ODT"), ("docx", "Word")]:
        measured = m[f"export_{name}"]
        rows.append((f"Class of 300 students: export as {label} (open, read, make, write atomically, flushed)",
                     f"{measured / 1e3:.1f} ms",
                     f"{export_floor / 1e3:.1f} ms (read the texts, write them uncompressed)",
                     f"{measured / export_floor:.1f}×", "≤ 5×"))
        budget(f"class_export_{name}", measured / export_floor, 5)
    closest = core["BM_ClassClosest"]
    rows.append(("Class of 300 students, reports built from one bank: the Class Reports window's "
                 "Closest column (read every report, find the most alike of each)",
                 fmt_time(closest), "", "", "≤ 200 ms"))
    budget("class_closest_ms", closest / 1e6, 200)
    rows.append(("Class file: save one report (a transaction flushed to disk)",
                 fmt_time(core["BM_SaveDraft"]), "", "", ""))
    budget("class_open", opened / file_floor, 5)

    bare, real, empty = m["startup_bare"], m["startup_quillon"], m["startup_quillon_nobank"]
    rows.append(("Start-up in one process: main window with the 2,000-comment bank",
                 f"{real:.2f} ms", f"{bare:.2f} ms (bare window)", f"{real / bare:.1f}×", ""))
    rows.append(("Start-up in one process: main window, no bank", f"{empty:.2f} ms",
                 f"{bare:.2f} ms (bare window)", f"{empty / bare:.1f}×", ""))
    cq, cb = m["cold_start_quillon"], m["cold_start_bare_window"]
    rows.append(("Cold start under Xvfb, with the bank (launch to main window mapped, median of 9)",
                 f"{cq:.1f} ms", f"{cb:.1f} ms (bare window)", f"{cq / cb:.2f}×", "≤ 1.3×"))
    budget("cold_start_with_bank", cq / cb, 1.3)

    click1 = m["click_1k"]
    for name, label in [("click_1k", "1 KB"), ("click_10k", "10 KB"), ("click_100k", "100 KB")]:
        rows.append((f"Comment click, {label} report (expand, append, recount)", f"{m[name]:.0f} µs",
                     f"{click1:.0f} µs (1 KB)", f"{m[name] / click1:.2f}×",
                     "≤ 2×" if name == "click_100k" else ""))
    for name, label in [("click_1k", "1 KB"), ("click_100k", "100 KB")]:
        rows.append((f"Comment click with its repaint, {label} report",
                     f"{m[name + '_repainted']:.0f} µs", "", "", ""))
    budget("click_100KB", m["click_100k"] / click1, 2)

    cn, cc = m["click_1k_no_class"], m["click_1k_class_open"]
    rows.append(("Comment click, 1 KB report, a class open (saved a second later)", f"{cc:.0f} µs",
                 f"{cn:.0f} µs (no class)", f"{cc / cn:.2f}×", "≤ 1.2×"))
    budget("click_with_class_open", cc / cn, 1.2)

    mf, mo = m["click_1k_class28_marks_off"], m["click_1k_class28_marks_on"]
    rows.append(("Comment click, 1 KB report, class of 28, 2,000-line bank: ticks and use counts on",
                 f"{mo:.0f} µs", f"{mf:.0f} µs (both off)", f"{mo / mf:.2f}×", "≤ 1.2×"))
    rows.append(("The ticks of the section shown brought up to date, a moment after the click",
                 f"{m['marks_after_click_2000_lines']:.0f} µs", "", "", ""))
    rows.append(("The class's use counts, 28 reports × 2,000 lines (away from the window)",
                 f"{m['class_uses_count_28_2000_lines'] / 1e3:.1f} ms", "", "", ""))
    budget("click_with_marks_and_uses", mo / mf, 1.2)

    ls, lu = m["long_comment_spaced"] / 1e3, m["long_comment_unspaced"] / 1e3
    rows.append(("A 1 MB comment added, with its repaint: without spaces", f"{lu:.0f} ms",
                 f"{ls:.0f} ms (with spaces)", f"{lu / ls:.2f}×", "≤ 2×"))
    budget("long_comment_no_spaces", lu / ls, 2)

    # Missing when the dictionary is not installed.
    if "spell_keystroke_end_on" in m:
        ratios = []
        for where, label in [("end", "at the end"), ("middle", "in the middle")]:
            on, off = m[f"spell_keystroke_{where}_on"], m[f"spell_keystroke_{where}_off"]
            ratios.append(on / off)
            rows.append((f"Keystroke {label} of a 2,000-word paragraph, spelling checked as you type",
                         f"{on:.0f} µs", f"{off:.0f} µs (checking off)", f"{on / off:.2f}×", "≤ 1.5×"))
            on, off = m[f"spell_keystroke_{where}_on_repainted"], m[f"spell_keystroke_{where}_off_repainted"]
            rows.append(("The same keystroke with its repaint", f"{on:.0f} µs",
                         f"{off:.0f} µs (checking off)", f"{on / off:.2f}×", ""))
        rows.append(("Spelling: check the 2,000-word paragraph again, its words already looked up",
                     f"{m['spell_paragraph_check']:.0f} µs", "", "", ""))
        budget("spell_keystroke", max(ratios), 1.5)
    # Stalls on big or stale input; informative. The dictionary rows are missing without it.
    if "ini_first_write_stale_lock" in m:
        rows.append(("Settings: first write with a stale quillon.ini.lock left by a killed run",
                     f"{m['ini_first_write_stale_lock']:.1f} ms", "", "", ""))
    if "first_key_million_personal_words" in m:
        rows.append(("First keystroke with a personal word list of a million words / until its "
                     "words are underlined",
                     f"{m['first_key_million_personal_words']:.1f} ms / "
                     f"{m['underlined_million_personal_words'] / 1e3:.1f} s", "", "", ""))
    if "bank_check_20MB" in m:
        rows.append(("Check Comment Bank, 20 MB: the whole check / the longest the window waited",
                     f"{m['bank_check_20MB'] / 1e3:.1f} s / {m['bank_check_20MB_longest_stall']:.0f} ms",
                     "", "", ""))
    for case, label in [("unspaced", "without spaces"), ("spaced", "with spaces")]:
        on = f"keystroke_megabyte_{case}_spelling_on"
        if on in m:
            off = m[f"keystroke_megabyte_{case}_spelling_off"]
            rows.append((f"Keystroke in a report holding a 1 MB comment {label}, with its repaint",
                         f"{m[on] / 1e3:.0f} ms", f"{off / 1e3:.0f} ms (spelling off)", "", ""))

    ss, sf = m["search_keystroke_mean"], m["search_floor_mean"]
    rows.append(("Comment search, 10,000 comments, ten queries typed a key at a time: per keystroke (mean)",
                 f"{ss:.0f} µs", f"{sf:.0f} µs (memmem over the comments' bytes)",
                 f"{m['search_keystroke_ratio']:.2f}×", "≤ 1.2×"))
    rows.append(("Comment search: the slowest keystroke / the slowest just after a change of student",
                 f"{m['search_keystroke_worst'] / 1e3:.2f} ms / {m['search_keystroke_cold'] / 1e3:.2f} ms",
                 "", f"{m['search_keystroke_worst_ratio']:.2f}× (its own floor)", "≤ 16 ms"))
    rows.append(("Comment search for they/them (verbs agreed looked at too): ratio to the floor",
                 f"{m['search_they_keystroke_worst'] / 1e3:.2f} ms slowest", "",
                 f"{m['search_they_keystroke_ratio']:.2f}×", ""))
    rows.append(("Comment search: folding the 10,000 comments when the bank loads",
                 f"{m['search_index']:.1f} ms", "", "", ""))
    budget("search_keystroke", m["search_keystroke_ratio"], 1.2)
    budget("search_keystroke_ms",
           max(m["search_keystroke_worst"], m["search_keystroke_cold"]) / 1e3, 16)

    mib = 1024.0
    mb, mq, mn = m["memory_bare"] / mib, m["memory_quillon"] / mib, m["memory_quillon_nobank"] / mib
    rows.append(("Peak memory, program with the bank loaded", f"{mq:.1f} MiB",
                 f"{mb:.1f} MiB (bare window)", f"+{mq - mb:.1f} MiB", "≤ +15 MiB"))
    rows.append(("Peak memory, program with no bank", f"{mn:.1f} MiB", f"{mb:.1f} MiB (bare window)",
                 f"+{mn - mb:.1f} MiB", ""))
    budget("peak_memory_MiB_over_bare", mq - mb, 15)

    header = ("Measure", "Quillon", "Floor", "Ratio", "Budget")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---"] * len(header)) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()
    for line in budgets:
        print(line)


if __name__ == "__main__":
    main()
