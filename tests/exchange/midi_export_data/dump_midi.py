"""Dumps a Standard MIDI File as text through mido, an independent reader.

Usage: dump_midi.py FILE

Prints the format, the ticks per quarter and, per track, its events with absolute ticks: names,
tempo, metre, key, program changes, controllers, and every note as "note <channel> <key> <velocity>
at <start> for <length>" (a note-on paired with the next note-off of the same key and channel, or a
note-on of velocity 0). Ends with a non-zero exit code when mido cannot read the file.
"""
import sys

import mido


def dump(path):
    midi = mido.MidiFile(path)
    print(f"format {midi.type} ticks {midi.ticks_per_beat} tracks {len(midi.tracks)}")
    for number, track in enumerate(midi.tracks):
        print(f"track {number}")
        now = 0
        sounding = {}
        lines = []
        for message in track:
            now += message.time
            kind = message.type
            if kind == "note_on" and message.velocity > 0:
                sounding[(message.channel, message.note)] = (now, message.velocity, len(lines))
                lines.append(None)
            elif kind in ("note_off", "note_on"):
                key = (message.channel, message.note)
                if key in sounding:
                    start, velocity, slot = sounding.pop(key)
                    lines[slot] = (f"  note {message.channel} {message.note} {velocity} "
                                   f"at {start} for {now - start}")
            elif kind == "program_change":
                lines.append(f"  {now} program {message.channel} {message.program}")
            elif kind == "control_change":
                lines.append(f"  {now} control {message.channel} {message.control} {message.value}")
            elif kind == "set_tempo":
                lines.append(f"  {now} tempo {message.tempo}")
            elif kind == "time_signature":
                lines.append(f"  {now} metre {message.numerator}/{message.denominator} "
                             f"{message.clocks_per_click} {message.notated_32nd_notes_per_beat}")
            elif kind == "key_signature":
                lines.append(f"  {now} key {message.key}")
            elif kind == "track_name":
                lines.append(f"  {now} name {message.name!r}")
            elif kind == "end_of_track":
                lines.append(f"  {now} end")
            else:
                lines.append(f"  {now} {kind}")
        for line in lines:
            if line is not None:
                print(line)
        for (channel, note), (start, velocity, _) in sorted(sounding.items()):
            print(f"  unended note {channel} {note} at {start}")


if __name__ == "__main__":
    try:
        dump(sys.argv[1])
    except Exception as error:  # any failure to read is a finding
        print(f"unreadable: {error}")
        sys.exit(1)
