#!/usr/bin/env bash
# print-samples.sh PREFIX WORK
# Runs PREFIX/bin/tandorel-batch, as installed, on the samples in PREFIX/lib/tandorel/Samples:
# a dry run lists them, a real run prints them to the PDF printer into WORK/pdf, one PDF per
# sample holding its task names. WORK is emptied first; the run has its own HOME there.
set -euo pipefail
prefix="$1"
work="$2"
batch="$prefix/bin/tandorel-batch"
samples="$prefix/lib/tandorel/Samples"

# One task of each sample, as its PDF must show it.
declare -A task=(
    ["Garage Construction"]="Planning permission submitted"
    ["Office Move"]="Agree move budget"
    ["Trade Show Exhibit"]="Choose show and budget"
    ["Website Launch"]="Kick-off workshop"
)

fail() {
    echo "print-samples: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p -m 0700 "$work/home" "$work/home/.config"
mkdir -p "$work/pdf"
run() {
    env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
        "$batch" "$@"
}

listed="$(run --dry-run --ext xml "$samples")" || fail "the dry run failed"
for name in "Garage Construction" "Office Move" "Website Launch"; do
    grep -qF "$samples/$name.xml" <<<"$listed" || fail "the dry run does not list $name.xml: $listed"
done

files=()
for name in "${!task[@]}"; do
    files+=("$(echo "$samples/$name".*)")
done
run --printer "Veskari PDF Writer" --pause 0 --pdf-folder "$work/pdf" "${files[@]}" \
    2>"$work/run.log" || fail "the run failed: $(tail -n 20 "$work/run.log")"

count=$(find "$work/pdf" -name '*.pdf' | wc -l)
[ "$count" = "${#task[@]}" ] || fail "$count PDFs for ${#task[@]} samples: $(ls "$work/pdf")"
for name in "${!task[@]}"; do
    pdf="$work/pdf/$name.pdf"
    [ -f "$pdf" ] || fail "no $name.pdf"
    pdftotext "$pdf" - | tr -s ' \n' '  ' | grep -qF "${task[$name]}" ||
        fail "$name.pdf does not show \"${task[$name]}\""
done
echo "print-samples: ${#task[@]} samples printed to PDF by $batch"
