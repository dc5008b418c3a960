# Shared set-up for ./pel and ./run-tests: Debian packages, then a build.
# Sourced, not run.

PEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PEL_PACKAGES=(
    cmake ninja-build g++ pkg-config python3 expat time
    libexpat1-dev liburiparser-dev libcurl4-openssl-dev zlib1g-dev
    libpng-dev libjpeg62-turbo-dev libcairo2-dev libfreetype-dev
    fonts-dejavu-core googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-tidy libclang-rt-14-dev
)

pel_install_packages() {
    # One query for all of them: a query per package cost about a second on every run.
    local missing=() p installed
    installed=" $(dpkg-query -W -f='${Package}=${Status}\n' "${PEL_PACKAGES[@]}" 2>/dev/null |
        sed -n 's/=install ok installed$//p' | tr '\n' ' ' || true) "
    for p in "${PEL_PACKAGES[@]}"; do
        [[ "$installed" == *" $p "* ]] || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ "$(id -u)" -ne 0 ]]; then
        echo "pel: missing Debian packages; install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "pel: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update -qq && apt-get install -y -qq "${missing[@]}"; } >"${TMPDIR:-/tmp}/pel-apt.log" 2>&1; then
        cat "${TMPDIR:-/tmp}/pel-apt.log" >&2
        echo "pel: package installation failed" >&2
        exit 1
    fi
}

# pel_build DIR [cmake options...]: configure once, then rebuild what is stale.
pel_build() {
    local dir="$PEL_ROOT/build/$1"
    shift
    local log="$dir.log"
    mkdir -p "$PEL_ROOT/build"
    if [[ ! -f "$dir/build.ninja" ]]; then
        if ! cmake -S "$PEL_ROOT" -B "$dir" -G Ninja "$@" >"$log" 2>&1; then
            cat "$log" >&2
            echo "pel: configuration failed" >&2
            rm -rf "$dir"
            exit 1
        fi
    fi
    # ninja itself, not through cmake --build: on an up-to-date tree that is most of the cost
    # of a run of ./pel on a small document. It still re-runs cmake when a list changed.
    if ! ninja -C "$dir" -j "$(nproc)" >"$log" 2>&1; then
        cat "$log" >&2
        echo "pel: build failed" >&2
        exit 1
    fi
}

# Installs the shared render tools (when they are beside the checkout) by drawing a control
# picture with each; a failure is reported here and left to the picture tests to judge.
pel_prepare_render_tools() {
    local tools="$PEL_ROOT/../shared/tools" work log ok=1
    [[ -x "$tools/swf-render" && -x "$tools/svg-render" ]] || return 0
    work="$(mktemp -d)"
    log="$PEL_ROOT/build/render-tools.log"
    printf '%s\n' "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'><rect width='20' height='20' fill='red'/></svg>" >"$work/control.svg"
    {
        "$PEL_ROOT/build/release/converter/pel" "$work/control.svg" "$work/control.swf" &&
            "$tools/swf-render" "$work/control.swf" "$work/swf.png" &&
            "$tools/svg-render" "$work/control.svg" "$work/svg.png"
    } >"$log" 2>&1 || ok=0
    rm -rf "$work"
    if ((ok)); then
        echo "pel: render tools ready" >&2
    else
        tail -20 "$log" >&2
        echo "pel: the render tools could not draw a control picture (log: $log)" >&2
    fi
}

# pel_clang_tidy DIR: the checks of .clang-tidy over the tree's own sources (not the
# generated or system ones), all cores at once; any finding fails the run. A clean run
# leaves a stamp, so the next one runs only when a source or the checks changed.
pel_clang_tidy() {
    local dir="$PEL_ROOT/build/$1" log="$PEL_ROOT/build/clang-tidy.log"
    local stamp="$PEL_ROOT/build/clang-tidy.stamp" own=(actionscript bench converter css raster svgdoc swf tests)
    if [[ -f "$stamp" ]] && [[ -z "$(cd "$PEL_ROOT" && find "${own[@]}" .clang-tidy "$dir/compile_commands.json" \
        -newer "$stamp" \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '.clang-tidy' \
        -o -name compile_commands.json \) -print -quit)" ]]; then
        echo "pel: clang-tidy clean (nothing changed)" >&2
        return 0
    fi
    rm -f "$stamp"
    if ! run-clang-tidy -p "$dir" -j "$(nproc)" -quiet \
        "^$PEL_ROOT/($(IFS='|'; echo "${own[*]}"))/" >"$log" 2>&1; then
        sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E 'warning:|error:' -A3 | head -80 >&2
        echo "pel: clang-tidy found problems (log: $log)" >&2
        return 1
    fi
    touch "$stamp"
    echo "pel: clang-tidy clean" >&2
}
