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

# pel_try_build DIR [cmake options...]: configures a new tree, or one whose options changed,
# then rebuilds what is stale. Returns 1 on failure, with the output in DIR.log.
pel_try_build() {
    local dir="$PEL_ROOT/build/$1"
    shift
    local log="$dir.log" options
    printf -v options '%s\n' "$@"
    options="${options%$'\n'}"
    mkdir -p "$PEL_ROOT/build"
    if [[ ! -f "$dir/build.ninja" || ! -f "$dir/pel-options" || "$(<"$dir/pel-options")" != "$options" ]]; then
        if ! cmake -S "$PEL_ROOT" -B "$dir" -G Ninja "$@" >"$log" 2>&1; then
            rm -rf "$dir"
            echo "pel: configuration failed" >>"$log"
            return 1
        fi
        printf '%s\n' "$options" >"$dir/pel-options"
    fi
    # ninja itself, not through cmake --build: on an up-to-date tree that is most of the cost
    # of a run of ./pel on a small document. It still re-runs cmake when a list changed.
    if ! ninja -C "$dir" -j "${PEL_JOBS:-$(nproc)}" >"$log" 2>&1; then
        echo "pel: build failed" >>"$log"
        return 1
    fi
}

# pel_build DIR [cmake options...]: pel_try_build, stopping the script on a failure.
pel_build() {
    if ! pel_try_build "$@"; then
        cat "$PEL_ROOT/build/$1.log" >&2
        exit 1
    fi
}

# pel_build_release: the release tree. With GCC it is optimised from a record of where a
# training run spends its time (about 8% less time on large documents): an instrumented tree
# converts generated documents, then the release tree is built with what it recorded. A
# failure on that way gives a release build without the record, never a failed one.
pel_build_release() {
    local profile="$PEL_ROOT/build/release-profile" mode="" built="$PEL_ROOT/build/release/pel-built"
    local options
    # Nothing the release tree is built from changed since its last build: its own check
    # alone, as the instrumented tree's would cost as much again on every run.
    if [[ -f "$built" && -f "$PEL_ROOT/build/release/pel-options" ]] && [[ -z "$(cd "$PEL_ROOT" &&
        find CMakeLists.txt scripts common css actionscript swf svgdoc raster converter bench \
            -newer "$built" -print -quit 2>/dev/null)" ]]; then
        mapfile -t options <"$PEL_ROOT/build/release/pel-options"
        pel_build release "${options[@]}"
        return 0
    fi
    if pel_train_profile "$profile"; then
        mode=use
    fi
    if [[ -n "$mode" ]] && ! pel_try_build release -DCMAKE_BUILD_TYPE=Release -DPEL_TESTS=OFF \
        "-DPEL_PROFILE=$mode" "-DPEL_PROFILE_DIR=$profile"; then
        echo "pel: the build with the training record failed (log: $PEL_ROOT/build/release.log); building without it" >&2
        mode=""
    fi
    [[ -z "$mode" ]] && pel_build release -DCMAKE_BUILD_TYPE=Release -DPEL_TESTS=OFF \
        "-DPEL_PROFILE=" "-DPEL_PROFILE_DIR=$profile"
    touch "$built"
}

# pel_train_profile PROFILE: a record in PROFILE made by the current instrumented program, or 1.
pel_train_profile() {
    local profile="$1" train="$PEL_ROOT/build/release-train"
    local bin="$PEL_ROOT/build/release-train/converter/pel" docs="$PEL_ROOT/build/release-train/documents"
    local stamp="$1/trained" failed="$PEL_ROOT/build/release-train.failed"
    if ! pel_try_build release-train -DCMAKE_BUILD_TYPE=Release -DPEL_TESTS=OFF -DPEL_BENCH=OFF \
        -DPEL_PROFILE=generate "-DPEL_PROFILE_DIR=$profile"; then
        echo "pel: the training build failed (log: $train.log); building without its record" >&2
        return 1
    fi
    local generator="$PEL_ROOT/bench/training_documents.py"
    [[ -f "$stamp" && ! "$bin" -nt "$stamp" && ! "$generator" -nt "$stamp" ]] && return 0
    # One report of a failed training per instrumented program, not one per run.
    [[ -f "$failed" && ! "$bin" -nt "$failed" && ! "$generator" -nt "$failed" ]] && return 1
    # Counts add up over runs: a record starts empty.
    rm -rf "$profile" "$failed"
    if python3 "$generator" "$docs" >"$train.run.log" 2>&1 &&
        (for f in "$docs"/*.svg; do "$bin" "$f" "$docs/out.swf" || exit 1; done) >>"$train.run.log" 2>&1 &&
        compgen -G "$profile/*.gcda" >/dev/null; then
        touch "$stamp"
        return 0
    fi
    rm -rf "$profile"
    touch "$failed"
    echo "pel: the training run failed (log: $train.run.log); building without its record" >&2
    return 1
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
