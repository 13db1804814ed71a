# Shared by the packaging checks: failing with a reason, and comparing a
# list of files with the one expected.
set -eu

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The library's headers as the tree has them, one relative path a line.
tree_headers() {
    (cd "$1" && find screen ui testkit -name '*.h' 2>/dev/null | sort)
}

# The examples as installed under the guide's folder, one path a line
# relative to it: examples/hello and the guide's own, each folder whole.
example_files() {
    for dir in examples/hello docs/examples/first docs/examples/todo; do
        [ -d "$1/$dir" ] || continue
        (cd "$1/$(dirname "$dir")" && find "$(basename "$dir")" -type f | sed 's|^|examples/|')
    done | sort
}

# same_list WHAT EXPECTED-FILE ACTUAL-FILE: both sorted; the difference is shown.
same_list() {
    if ! diff -u "$2" "$3" >&2; then
        fail "$1: the files differ from those expected (- missing, + unexpected)"
    fi
}
