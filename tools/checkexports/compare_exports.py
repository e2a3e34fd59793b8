"""Compares what independent readers make of the exported chorales with the scores themselves.

Usage: compare_exports.py OUTDIR

For every NNN.notes in OUTDIR (the score's sounding notes, "voice onset key" in 1/48 units, written by
exportdemo --corpus) it reads with mido: NNN.mid (the program's own MIDI export) and NNN.ms.mid (the
MIDI file MuseScore played from NNN.xml), and checks that every part sounds the same notes at the same
onsets. It also looks at NNN.err (MuseScore's report on reading NNN.xml) and NNN.pdfinfo (pdfinfo of the
rendered PDF). Prints one line per file with findings and the counts at the end.
"""
import collections
import pathlib
import re
import sys

import mido


def score_notes(path):
    voices = collections.defaultdict(list)
    for line in path.read_text().splitlines():
        voice, onset, key = (int(x) for x in line.split())
        voices[voice].append((onset, key))
    return [sorted(voices[v]) for v in sorted(voices)]


def midi_notes(path):
    midi = mido.MidiFile(str(path))
    parts = []
    for track in midi.tracks:
        now = 0
        notes = []
        for message in track:
            now += message.time
            if message.type == "note_on" and message.velocity > 0:
                notes.append((now * 12 // midi.ticks_per_beat, message.note))
        if notes:
            parts.append(sorted(notes))
    return parts


def musescore_findings(stem):
    findings = []
    report = stem.with_suffix(".err")
    if report.exists():
        for line in report.read_text(errors="replace").splitlines():
            if "is not a valid MusicXML file" in line:
                findings.append("not a valid MusicXML file")
            elif "Error at line" in line:  # the parts name their instruments: no error is expected
                findings.append(line.strip())
    info = stem.with_suffix(".pdfinfo")
    pages = re.search(r"Pages:\s+(\d+)", info.read_text()) if info.exists() else None
    if not pages or int(pages.group(1)) < 1:
        findings.append("no PDF pages")
    return findings


def main(out):
    counts = collections.Counter()
    for notes in sorted(out.glob("*.notes")):
        stem = notes.with_suffix("")
        expected = score_notes(notes)
        counts["files"] += 1
        findings = {}
        try:
            if midi_notes(stem.with_suffix(".mid")) != expected:
                findings["own MIDI"] = "notes differ"
        except Exception as error:  # an unreadable file is a finding
            findings["own MIDI"] = f"unreadable: {error}"
        xml = musescore_findings(stem)
        if xml:
            findings["MusicXML"] = "; ".join(xml)
        try:
            if midi_notes(pathlib.Path(str(stem) + ".ms.mid")) != expected:
                findings["MuseScore MIDI"] = "notes differ"
        except Exception as error:
            findings["MuseScore MIDI"] = f"unreadable: {error}"
        for kind in ("own MIDI", "MusicXML", "MuseScore MIDI"):
            counts[kind + (" finding" if kind in findings else " clean")] += 1
        if findings:
            print(f"{stem.name}: {findings}")
        else:
            counts["clean"] += 1
    print(f"{counts['files']} chorales: {counts['clean']} without findings; "
          f"own MIDI read by mido and equal: {counts['own MIDI clean']}; "
          f"MusicXML read by MuseScore without error, PDF with pages: {counts['MusicXML clean']}; "
          f"MuseScore's playing equal: {counts['MuseScore MIDI clean']}")
    return 0 if counts["clean"] == counts["files"] else 1


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
