"""One festival process for a batch of recordings: a script that sets the voice up, defines `say`,
and says every line into its own file."""
import os
import subprocess
import sys


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def run_batch(scm, setup, say, calls):
    """Writes `setup` (festival commands), then the definition `say` of (say TEXT ARG FILE), then one
    call for each (wav, arg, text) of `calls` into `scm`, and runs it. Stops the build when festival
    fails or leaves a file unwritten."""
    with open(scm, "w", encoding="utf-8") as f:
        f.writelines(line + "\n" for line in setup)
        f.write(say)
        for wav, arg, text in calls:
            f.write(f"(say {scheme_string(text)} {arg} {scheme_string(wav)})\n")
    r = subprocess.run(["festival", "--batch", scm], capture_output=True, text=True)
    missing = [wav for wav, _a, _t in calls if not os.path.isfile(wav)]
    if r.returncode != 0 or missing:
        sys.exit(f"speech: festival failed on {scm} ({len(missing)} missing):\n{r.stderr}")
