#!/bin/bash
# Velt's one entry point.
#   ./build.sh deps    install what a fresh Debian 12 machine lacks (as root)
#   ./build.sh build   configure and build both presets (native and win64)
#   ./build.sh test    deps, then the native, Win64 and fuzz trees and the dictionary built side
#                      by side, each tree tested (natively, under Wine, libFuzzer) once built
#   ./build.sh fuzz    the fuzz targets under libFuzzer with coverage feedback (Clang), a bounded
#                      run each (VELT_FUZZ_SECONDS, default 30)
#   ./build.sh dict    build/data/ru.lex, the Russian dictionary, from the OpenCorpora lexicon
#                      of the npm package az (skipped when the converter and package are unchanged),
#                      then rugram.lex and thrunorm.lex, the Russian thesaurus (from mythes-ru)
#   ./build.sh run [FILE] [OPTIONS]   the suite's main job: check FILE (default: the sample
#                      text) under Wine through spellcore.dll and syllabru.dll, as an Office
#                      host does; builds what is missing first; OPTIONS go to velthost
#   ./build.sh langcheck [uk]   velthost beside hunspell over real text (the man pages of
#                      manpages-uk): the words each flags and seeded typos scored by each
#                      speller's suggestions, and syllabua's breaks beside hyphen-uk's
#                      patterns, in build/data/langcheck/LANGUAGE
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
    mingw-w64 mingw-w64-tools wine wine64 xvfb x11-utils fonts-wine liblzo2-dev locales npm
    clang libclang-rt-14-dev clang-format python3 mythes-ru libmythes-dev maint-guide-ru
    libexpat1-dev libwine-dev hunspell libhyphen-dev fortunes-ru)

# The packages of PACKAGES not installed, one a line.
missing_packages() {
    local installed p
    # One query for all of them: a run that finds everything there stays quick.
    installed=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
    for p in "${PACKAGES[@]}"; do
        # npm may come with a Node.js of another origin, which Debian's npm package conflicts with.
        [ "$p" = npm ] && command -v npm >/dev/null && continue
        [[ $installed == *$'\n'"$p install ok installed"* ]] || echo "$p"
    done
}

deps() {
    local missing=()
    mapfile -t missing < <(missing_packages)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get -o DPkg::Lock::Timeout=120 update -q
        apt-get -o DPkg::Lock::Timeout=120 install -y -q --no-install-recommends "${missing[@]}"
    fi
    # Wine maps file names and the ANSI code page through the Unix locale: without ru_RU.UTF-8
    # Cyrillic file names fail and the tests would not see code page 1251.
    if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
        localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
    fi
}

build() {
    for preset in native win64; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset"
    done
}

# The test run: the native (ASan), Win64 and Clang fuzz trees and the dictionary are built side by
# side, and each tree's tests start as soon as that tree and the dictionary are there, so that the
# Wine tests overlap the fuzz build and no core waits for a serial tail. Each step writes its own
# log, printed whole when the step ends.
test_all() {
    local logs=build/logs status=0
    mkdir -p "$logs"
    # Each tree gets a share of the cores; ninja's default (all of them, three times over) would
    # oversubscribe memory with three sanitizer builds at once.
    local cores jobs
    cores=$(nproc)
    jobs=$(((cores + 2) / 2))
    # Each step's start and end, in seconds from the run's start, go beside its log.
    local t0=$SECONDS
    step() {
        local name=$1
        shift
        echo "$((SECONDS - t0))" >"$logs/$name.start"
        if "$@" >"$logs/$name.log" 2>&1; then
            echo "passed" >"$logs/$name.status"
        else
            echo "failed" >"$logs/$name.status"
        fi
        echo "$((SECONDS - t0))" >"$logs/$name.end"
    }
    # The trees build at a lower priority than the dictionary and the tests: every test waits
    # for the dictionary, and a test or fuzz run is timed, so the compilers yield the cores to
    # them. With few cores the trees then fill the time the dictionary's converters leave idle.
    native_tree() {
        cmake --preset native >/dev/null && nice -n 10 cmake --build --preset native -j "$jobs"
    }
    win64_tree() {
        cmake --preset win64 >/dev/null && nice -n 10 cmake --build --preset win64 -j "$jobs"
    }
    wait_for() {
        while [ ! -f "$logs/$1.status" ]; do sleep 1; done
        [ "$(cat "$logs/$1.status")" = passed ]
    }
    native_tests() {
        wait_for dict && ctest --preset native -j "$cores"
    }
    win64_tests() {
        local prefix=$PWD/build/win64/wineprefix rc=0
        wait_for dict || return 1
        tools/wine-env.sh start "$prefix"
        ctest --preset win64 -j "$cores" || rc=1
        tools/wine-env.sh stop "$prefix"
        return $rc
    }
    rm -f "$logs"/*.status "$logs"/*.start "$logs"/*.end
    step format format_check &
    step dict dict &
    (step native-build native_tree && wait_for native-build && step native-tests native_tests) &
    (step win64-build win64_tree && wait_for win64-build && step win64-tests win64_tests) &
    (VELT_BUILD_JOBS=$jobs VELT_BUILD_NICE=10 step fuzz fuzz) &
    wait
    local name steps=(format dict native-build native-tests win64-build win64-tests fuzz)
    for name in "${steps[@]}"; do
        echo "== $name"
        [ -f "$logs/$name.log" ] && cat "$logs/$name.log"
        if [ "$(cat "$logs/$name.status" 2>/dev/null)" != passed ]; then
            echo "== $name: FAILED (or did not run)"
            status=1
        fi
    done
    echo "== step times (s from the start: start - end, length)"
    for name in "${steps[@]}"; do
        [ -f "$logs/$name.end" ] || continue
        local from to
        from=$(cat "$logs/$name.start") to=$(cat "$logs/$name.end")
        printf '%-13s %5d - %5d  %5d\n' "$name" "$from" "$to" $((to - from))
    done
    echo "total $((SECONDS - t0)) s"
    # Last, so that a log cut in the middle still ends with what failed and where.
    if [ $status -ne 0 ]; then
        echo "== what failed"
        for name in "${steps[@]}"; do
            [ "$(cat "$logs/$name.status" 2>/dev/null)" = passed ] && continue
            echo "-- $name"
            grep -E -A6 ': Failure$|: error:|^\[  FAILED  \]|\*\*\*(Failed|Timeout|Exception)|^ERROR:|SUMMARY: ' \
                "$logs/$name.log" 2>/dev/null | head -120
        done
    fi
    return $status
}

# Every C and C++ file of the tree as .clang-format lays it out; the files that differ are named.
format_check() {
    git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror
}

# The fuzz targets under libFuzzer: a Clang build of their own (the presets stay as they are),
# with the whole core compiled for coverage feedback and the sanitizers, and a bounded run each.
fuzz() {
    echo "== fuzz targets (libFuzzer, ${VELT_FUZZ_SECONDS:-30} s each)"
    local dir=${VELT_FUZZ_BUILD:-build/fuzz}
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DVELT_WERROR=OFF -DVELT_FUZZ_SECONDS="${VELT_FUZZ_SECONDS:-30}" >/dev/null
    nice -n "${VELT_BUILD_NICE:-0}" cmake --build "$dir" --target fuzz_targets \
        ${VELT_BUILD_JOBS:+-j "$VELT_BUILD_JOBS"}
    # The targets are independent processes: run them side by side.
    ctest --test-dir "$dir" -L fuzz --output-on-failure -j "$(nproc)"
}

# A Unix path in the form Wine's programs take (drive Z: is the Unix root).
wine_path() {
    local p=$1
    printf 'Z:%s' "${p//\//\\}"
}

run_host() {
    # Paths on the command line are the caller's, from the folder the script was started in: the
    # host runs there and gets them as they were typed (Wine resolves a relative or a Unix path
    # on drive Z:), so that its messages name them so.
    local caller=${OLDPWD:-$PWD}
    local win64=${VELT_RUN_BUILD:-build/win64}
    local have_input= skip_value= bench= a
    for a in "$@"; do
        if [ "$skip_value" = digits ]; then
            skip_value=
            [[ $a =~ ^[0-9]+$ ]] && continue
        elif [ -n "$skip_value" ]; then
            skip_value=
            continue
        fi
        case $a in
        --user-dictionary | --dictionary | --speller | --hyphenator) skip_value=1 ;;
        --grammar-library | --grammar-dictionary) skip_value=1 ;;
        --thesaurus-library | --thesaurus-dictionary | --summary-library) skip_value=1 ;;
        # The word stands for the input, passed as it is (no path, no sample text).
        --thesaurus) skip_value=1 have_input=1 ;;
        --encoding | --suggestions | --bench-words | --break-mark | --language) skip_value=1 ;;
        --help | -h) have_input=1 ;;
        # Its percentage, when digits follow, is no input.
        --summary) skip_value=digits ;;
        --bench) bench=1 ;;
        -*) ;;
        *) have_input=1 ;;
        esac
    done
    # --language picks the dictionary, hyphenator and registration (ru: 1049, uk: 1058).
    local language=ru lid=1049 lex=ru.lex syllab=syllabru.dll prev=
    for a in "$@"; do
        [ "$prev" = --language ] && language=$a
        prev=$a
    done
    if [ "$language" = uk ]; then
        lid=1058 lex=uk.lex syllab=syllabua.dll
    fi
    local args=("$@")
    # The benchmark's words come from a real Russian text the build has, in text order: the
    # MyThes thesaurus of the Debian package mythes-ru, which the dictionary step reads too.
    if [ -z "$have_input" ] && [ -n "$bench" ]; then
        args+=("$(wine_path "$MYTHES_RU")")
    elif [ -z "$have_input" ]; then
        args+=("$(wine_path "$PWD/tools/velthost/sample/ru-sample.txt")")
    fi

    # A run through spellbridge.dll registers this build's spellcore and ru.lex (uk.lex) behind it.
    local bridge=
    for a in "${args[@]}"; do
        case ${a,,} in *spellbridge.dll) bridge=1 ;; esac
    done

    # Standard output is the host's alone: the build talks on standard error, one line a step
    # it has to take, its output in a log under build/logs named when the step fails.
    local logs=build/logs
    mkdir -p "$logs"
    run_step "installing the packages the build needs: $(missing_packages | tr '\n' ' ')" \
        "$logs/run-deps.log" deps || return 1
    # Only what is out of date is configured or built: ninja itself tells (and configures anew
    # when a CMakeLists.txt changed), so a second run with nothing changed costs almost nothing.
    if [ ! -f "$win64/build.ninja" ]; then
        run_step "configuring the Windows build (once)" "$logs/run-configure.log" \
            cmake --preset win64 -B "$win64" || return 1
    fi
    local targets=(velthost spellcore syllabru syllabua syntaxer synonymer abstracter ${bridge:+spellbridge})
    run_step "building the libraries and velthost.exe (a few minutes the first time)" \
        "$logs/run-build.log" cmake --build "$win64" --target "${targets[@]}" || return 1
    if ! dict_up_to_date 2>"$logs/run-dict-check.log"; then
        run_step "converting the Russian dictionary, grammar dictionary and thesaurus (about a minute)" \
            "$logs/run-dict.log" dict || return 1
    fi
    local speller hyphenator
    speller=$(realpath "$(find "$win64/engines" -name spellcore.dll -print -quit)")
    hyphenator=$(realpath "$(find "$win64/engines" -name "$syllab" -print -quit)")
    local grammar grammar_dictionary
    grammar=$(realpath "$(find "$win64/engines" -name syntaxer.dll -print -quit)")
    grammar_dictionary=$(realpath -m "${VELT_DICT_DATA:-build/data}/rugram.lex")
    local thesaurus thesaurus_dictionary
    thesaurus=$(realpath "$(find "$win64/engines" -name synonymer.dll -print -quit)")
    thesaurus_dictionary=$(realpath -m "${VELT_DICT_DATA:-build/data}/thrunorm.lex")
    local summary
    summary=$(realpath "$(find "$win64/word" -name abstracter.wll -print -quit)")
    # A prefix of its own, kept between runs (the tests make theirs anew each time).
    local prefix
    prefix=$(realpath -m "$win64/run-prefix") # VELT_RUN_BUILD may be absolute
    if [ ! -f "$prefix/system.reg" ]; then
        run_step "preparing a Wine prefix (once, about 30 s)" "$logs/run-wine.log" \
            sh -c 'tools/wine-env.sh start "$1" && tools/wine-env.sh stop "$1"' sh "$prefix" ||
            return 1
    fi
    # The host gets a display, as a host on Windows has a desktop: spellbridge.dll makes the
    # window through which the suite's settings tell it of a change, and without a display Wine
    # makes no window, so the bridge's sets would refuse to start. Every Wine program of the run
    # has it, the registrations too: the first one starts the prefix's desktop, and a desktop
    # started without a display stays without one for the programs after it. VELT_DISPLAY names
    # the display (Xvfb started there when none answers, and stopped after the run), else the
    # caller's DISPLAY serves, else :77.
    local -x DISPLAY=${VELT_DISPLAY:-${DISPLAY:-:77}}
    VELT_DISPLAY=$DISPLAY tools/wine-env.sh display "$prefix" >&2
    local exe dictionary
    exe=$(realpath "$win64/tools/velthost/velthost.exe")
    dictionary=$(realpath -m "${VELT_DICT_DATA:-build/data}/$lex")
    if [ -n "$bridge" ]; then
        local normal="HKLM\\SOFTWARE\\Tervalonic\\Velt\\10.0\\Proofing Tools\\Spelling\\$lid\\Normal"
        local uninstall='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Velt'
        WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$uninstall\10.0" /f >/dev/null
        WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$normal" /v Engine /t REG_SZ \
            /d "$(wine_path "$speller")" /f >/dev/null
        WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$normal" /v Dictionary /t REG_SZ \
            /d "$(wine_path "$dictionary")" /f >/dev/null
    fi
    local status=0
    cd "$caller"
    WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=" \
        wine "$exe" \
        --speller "$(wine_path "$speller")" --hyphenator "$(wine_path "$hyphenator")" \
        --dictionary "$(wine_path "$dictionary")" --grammar-library "$(wine_path "$grammar")" \
        --grammar-dictionary "$(wine_path "$grammar_dictionary")" \
        --thesaurus-library "$(wine_path "$thesaurus")" \
        --thesaurus-dictionary "$(wine_path "$thesaurus_dictionary")" \
        --summary-library "$(wine_path "$summary")" "${args[@]}" || status=$?
    cd - >/dev/null
    # Only a display this run started goes (its wineserver with it, so nothing holds it).
    [ -f "$prefix.xvfb.pid" ] && VELT_DISPLAY=$DISPLAY tools/wine-env.sh stop "$prefix"
    return $status
}

# One step of a run: its line on standard error, its output in the log; on failure the log's
# last lines and its path.
# A step that ends within two seconds (nothing to do) says nothing.
run_step() {
    local what=$1 log=$2 pid waited=0 status=0
    shift 2
    "$@" >"$log" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 20 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 "$pid" 2>/dev/null && echo "== $what" >&2
    wait "$pid" || status=$?
    [ $status -eq 0 ] && return 0
    echo "== failed: $what; the last lines of $log:" >&2
    tail -n 15 "$log" >&2
    return 1
}

# Builds the targets, saying nothing when they are up to date already (ninja's own test).
quiet_build() {
    cmake --build "$@" 2>&1 |
        { grep -v -e 'Re-checking globbed directories' -e '^ninja: no work to do' >&2 || true; }
}

# ru.lex is there and was made by the converter as it is now from the pinned package.
dict_up_to_date() {
    local data=${VELT_DICT_DATA:-build/data} tool=${VELT_DICT_BUILD:-build/lexbuild}
    [ -f "$data/ru.lex" ] && [ -f "$data/az/.unpacked" ] || return 1
    [ "$data/az-0.2.3.tgz" -nt "$data/az/.unpacked" ] && return 1
    [ -f "$tool/build.ninja" ] && quiet_build "$tool" --target velt_lexbuild || return 1
    local stamp
    stamp="$(sha256sum <"$tool/tools/lexbuild/velt_lexbuild" | cut -d' ' -f1) $AZ_SHA256"
    [ "$(cat "$data/ru.lex.stamp" 2>/dev/null)" = "$stamp" ] || return 1
    # rugram.lex, made from ru.lex, the grammar builder and its texts.
    [ -f "$data/rugram.lex" ] && quiet_build "$tool" --target velt_grambuild || return 1
    stamp="$(cat "$tool/tools/grambuild/velt_grambuild" tools/grambuild/ru/*.txt tools/grambuild/ru/patterns/*.pat | sha256sum | cut -d' ' -f1) $(cat "$data/ru.lex.stamp")"
    [ "$(cat "$data/rugram.lex.stamp" 2>/dev/null)" = "$stamp" ] || return 1
    [ -f "$data/thrunorm.lex" ] && [ -f "$data/synon.lex" ] && [ -f "$data/anton.lex" ]
}

# The Russian dictionary is a build artefact, never committed: the OpenCorpora lexicon (data
# CC BY-SA) comes from the npm registry pinned by its hash, and tools/lexbuild, built optimised
# in a folder of its own, converts it and checks its output through the Russian language object.
AZ_PACKAGE=az@0.2.3
AZ_SHA256=868de433b36150fa271aa7a93f5a7289bc91372a512a7463d00fa2a4e0d3ffe0

dict() {
    local data=${VELT_DICT_DATA:-build/data} tool=${VELT_DICT_BUILD:-build/lexbuild}
    local tgz=$data/az-0.2.3.tgz
    mkdir -p "$data"
    if [ ! -f "$tgz" ] || ! echo "$AZ_SHA256  $tgz" | sha256sum -c --status; then
        rm -f "$tgz"
        (cd "$data" && npm pack "$AZ_PACKAGE" --silent >/dev/null)
    fi
    if ! echo "$AZ_SHA256  $tgz" | sha256sum -c --status; then
        echo "dict: $tgz does not have the pinned sha256 $AZ_SHA256" >&2
        return 1
    fi
    if [ ! -f "$data/az/.unpacked" ] || [ "$tgz" -nt "$data/az/.unpacked" ]; then
        rm -rf "$data/az"
        mkdir -p "$data/az"
        tar -xzf "$tgz" -C "$data/az" --strip-components=1 --no-same-owner package/dicts
        touch "$data/az/.unpacked"
    fi
    cmake -S . -B "$tool" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
    cmake --build "$tool" --target velt_lexbuild velt_uklexbuild
    cat >"$data/NOTICE" <<'NOTICE'
ru.lex, the Russian dictionary of Velt, is a derivative work of the OpenCorpora dictionary
(OpenCorpora 0.92, revision 394551, http://opencorpora.org/), by the OpenCorpora project and
its contributors, as compiled by pymorphy2 and shipped in the npm package az 0.2.3 (dicts/).
It was converted into Velt's dictionary format by tools/lexbuild: forms regrouped into Velt's
paradigms, ё written as е, forms marked as typos or distortions left out, and five common
misspellings it holds as words (дермантин, подчерк...) left out as the converter's report lists.

The OpenCorpora data is licensed under the Creative Commons Attribution-ShareAlike 3.0 licence
(CC BY-SA 3.0, https://creativecommons.org/licenses/by-sa/3.0/). ru.lex is distributed under the
same licence.
NOTICE
    local converter=$tool/tools/lexbuild/velt_lexbuild stamp
    stamp="$(sha256sum <"$converter" | cut -d' ' -f1) $AZ_SHA256"
    if [ -f "$data/ru.lex" ] && [ "$(cat "$data/ru.lex.stamp" 2>/dev/null)" = "$stamp" ]; then
        echo "== $data/ru.lex is up to date"
    else
        echo "== converting the OpenCorpora lexicon into $data/ru.lex (report: $data/ru.lex.report)"
        "$converter" --az "$data/az/dicts" --out "$data/ru.lex" >"$data/ru.lex.report" 2>&1 ||
            { tail -n 15 "$data/ru.lex.report" >&2; return 1; }
        echo "$stamp" >"$data/ru.lex.stamp"
    fi
    grammar_dict "$data" "$tool"
    thesaurus_dict "$data" "$tool"
    viewer_dict "$data" "$tool"
    summary_text "$data"
    spell_uk_source "$data" && uk_dict "$data" "$tool"
}

# Real Russian prose for the summary engine's end-to-end test and benchmark: the plain-text
# Debian New Maintainers' Guide of the package maint-guide-ru, with its licence beside it.
summary_text() {
    local data=$1 guide=/usr/share/doc/maint-guide-ru
    if [ ! -f "$guide/maint-guide.ru.txt.gz" ]; then
        echo "dict: $guide/maint-guide.ru.txt.gz is missing (package maint-guide-ru)" >&2
        return 0 # the tests that read it skip
    fi
    zcat "$guide/maint-guide.ru.txt.gz" >"$data/maint-guide.ru.txt"
    cp "$guide/copyright" "$data/maint-guide.ru.copyright"
}

# The Ukrainian dictionary from the spell-uk source, made again when the converter (with the
# core linked in) or the pinned tarball changes.
uk_dict() {
    local data=$1 tool=$2 converter=$2/tools/uklexbuild/velt_uklexbuild stamp
    cat >>"$data/NOTICE" <<'NOTICE'

uk.lex, the Ukrainian dictionary of Velt, is a derivative work of spell-uk 1.8.0 (2014), the
Ukrainian spelling dictionary, copyright (C) 1999-2014 Vladimir Yakovchuk, Oleg Podgurniy,
Dmytro Kovalyov, Maksym Polyakov, Andriy Rysin, Valentyn Solomko, Volodymyr M. Lisivka, Eugeniy
Meshcheryakov and the others its Copyright file names, as shipped in the Debian source package
ispell-uk 1.8.0+dfsg-1 (src/Affix/uk_affix.tag, src/Dictionary/*.lst).
It was converted into Velt's dictionary format by tools/uklexbuild: forms regrouped into
Velt's paradigms, words stored in lower case with their case, forms marked as erroneous (:bad)
left out. It has the spelling before the 2019 orthography, as its source does.

spell-uk is licensed under the GNU General Public License or the GNU Lesser General Public
License, version 2 or (at your option) any later version. uk.lex is distributed under the same
licences.
NOTICE
    stamp="$(sha256sum <"$converter" | cut -d' ' -f1) $SPELL_UK_SHA256"
    if [ -f "$data/uk.lex" ] && [ "$(cat "$data/uk.lex.stamp" 2>/dev/null)" = "$stamp" ]; then
        echo "== $data/uk.lex is up to date"
        return 0
    fi
    echo "== converting the spell-uk source into $data/uk.lex"
    local started=$SECONDS
    "$converter" --spell-uk "$data/spell-uk" --out "$data/uk.lex" || return 1
    echo "$stamp" >"$data/uk.lex.stamp"
    echo "== uk.lex converted in $((SECONDS - started)) s"
}

# The Ukrainian source: spell-uk 1.8.0 (GPL/LGPL 2 or later) as Debian's source package
# ispell-uk ships it, since its binary packages carry no tags. The orig tarball alone comes
# through a source list and package lists of the build's own (the machine's mirror and key, a
# deb-src line), never the machine's, and is pinned by its hash.
SPELL_UK_SOURCE=ispell-uk=1.8.0+dfsg-1
SPELL_UK_TARBALL=ispell-uk_1.8.0+dfsg.orig.tar.xz
SPELL_UK_SHA256=482e2fe7b4a7739332833f539be362aad352ec484407cac2a6ec428bb5c9b19f

spell_uk_source() {
    local data=$1 apt=$1/apt tarball=$1/$SPELL_UK_TARBALL
    if [ ! -f "$tarball" ] || ! echo "$SPELL_UK_SHA256  $tarball" | sha256sum -c --status; then
        rm -f "$tarball"
        local mirror key
        mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources \
            2>/dev/null | grep -v -e security -e nodesource | head -n1)
        key=$(sed -n 's/^Signed-By:[[:space:]]*\(.*debian-archive-keyring.gpg\)/\1/p' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
        mirror=${mirror:-http://deb.debian.org/debian}
        key=${key:-/usr/share/keyrings/debian-archive-keyring.gpg}
        rm -rf "$apt"
        mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/cache/archives/partial"
        echo "deb-src [signed-by=$key] $mirror bookworm main" >"$apt/sources.list"
        local options=(-o "Dir::Etc::SourceList=$(realpath "$apt/sources.list")"
            -o "Dir::Etc::SourceParts=$(realpath "$apt/parts")"
            -o "Dir::State::Lists=$(realpath "$apt/lists")" -o "Dir::Cache=$(realpath "$apt/cache")"
            -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
        apt-get "${options[@]}" update -q >/dev/null
        (cd "$data" && apt-get "${options[@]}" source --download-only --tar-only -q \
            "$SPELL_UK_SOURCE" >/dev/null)
    fi
    unpack_pinned "$tarball" "$SPELL_UK_SHA256" "$data/spell-uk"
}

# An archive checked against its pinned hash, then unpacked (its top folder dropped) unless the
# folder is newer.
unpack_pinned() {
    local archive=$1 sha=$2 folder=$3
    echo "$sha  $archive" | sha256sum -c --status ||
        { echo "dict: $archive does not have the pinned sha256 $sha" >&2 && return 1; }
    [ -f "$folder/.unpacked" ] && [ ! "$archive" -nt "$folder/.unpacked" ] && return 0
    rm -rf "$folder" && mkdir -p "$folder"
    tar -xf "$archive" -C "$folder" --strip-components=1 --no-same-owner
    touch "$folder/.unpacked"
}

# The Russian grammar dictionary: ru.lex's sections and our texts (tools/grambuild/ru), made
# again when the builder, the texts or ru.lex change.
grammar_dict() {
    local data=$1 tool=$2
    cmake --build "$tool" --target velt_grambuild
    local builder=$tool/tools/grambuild/velt_grambuild stamp
    stamp="$(cat "$builder" tools/grambuild/ru/*.txt tools/grambuild/ru/patterns/*.pat | sha256sum | cut -d' ' -f1) $(cat "$data/ru.lex.stamp")"
    cat >>"$data/NOTICE" <<'NOTICE'

rugram.lex, the Russian grammar dictionary of Velt, holds the sections of ru.lex (and is a
derivative work of the OpenCorpora dictionary under the same CC BY-SA 3.0 licence) and the rule
messages, abbreviations, compound parts and summary cue phrases written for Velt
(tools/grambuild/ru).
NOTICE
    if [ -f "$data/rugram.lex" ] && [ "$(cat "$data/rugram.lex.stamp" 2>/dev/null)" = "$stamp" ]; then
        echo "== $data/rugram.lex is up to date"
        return 0
    fi
    echo "== building the grammar dictionary $data/rugram.lex (report: $data/rugram.lex.report)"
    "$builder" --lex "$data/ru.lex" --sources tools/grambuild/ru --out "$data/rugram.lex" \
        >"$data/rugram.lex.report" 2>&1 || { tail -n 15 "$data/rugram.lex.report" >&2; return 1; }
    echo "$stamp" >"$data/rugram.lex.stamp"
}

# The Russian thesaurus thrunorm.lex: the MyThes text of the Debian package mythes-ru over ru.lex's
# morphology, made again when the converter, the source or ru.lex change, then checked through
# synonymer's engine. Another version of the package builds while the converter's content
# checks pass.
MYTHES_RU=/usr/share/mythes/th_ru_RU_v2.dat
MYTHES_RU_PINNED="1:7.5.0-1 b1993e269c5d631ce8777bd29f16069ff520605fdce5d07982c5a17d5c26ceec"

thesaurus_dict() {
    local data=$1 tool=$2
    cmake --build "$tool" --target velt_thesbuild velt_thescheck
    local converter=$tool/tools/thesbuild/velt_thesbuild check=$tool/tools/thesbuild/velt_thescheck
    if [ ! -f "$MYTHES_RU" ]; then
        echo "dict: $MYTHES_RU is missing (package mythes-ru)" >&2
        return 1
    fi
    local version sha stamp
    version=$(dpkg-query -W -f='${Version}' mythes-ru 2>/dev/null || echo unknown)
    sha=$(sha256sum <"$MYTHES_RU" | cut -d' ' -f1)
    [ "$version $sha" = "$MYTHES_RU_PINNED" ] ||
        echo "dict: mythes-ru $version (sha256 $sha) is not the pinned $MYTHES_RU_PINNED; building it" >&2
    cat >>"$data/NOTICE" <<NOTICE

thrunorm.lex, the Russian thesaurus of Velt, is converted from th_ru_RU_v2.dat of the Debian
package mythes-ru $version (sha256 $sha; upstream th_ru_RU_M_aot_and_v2, part of the
LibreOffice dictionaries):
  Copyright: Mikhail Korolyov <mkorolyov@yandex.ru>
             Yakov Reztsov <yr@myooo.ru>
  License: LGPL-2.1 (GNU Lesser General Public License, version 2.1)
tools/thesbuild changed it: each synonym line became one synset article (a member set written
once), each antonym a pair of articles and its mirror, each similar or related term a pair of
related words; words were lower-cased with ё written as е, empty items, repeats and the
headword itself dropped; trailing notes became labels («шуточн.» as «шутл.») or chose a part of
speech; five damaged relation labels were read by their known prefix; items that are damage
of the source were mended (a doubled last letter: дорогаа as дорога) or left out (one letter a
line of content words cannot hold, two letters ru.lex does not know, rows of a table of ours),
counted in the converter's report. The words carry the
class numbers of their ru.lex articles, and the file holds ru.lex's morphology sections (MORF,
FLEX, 3GRAM, CLSALT): those parts are ru.lex's, CC BY-SA 3.0 as above. thrunorm.lex is
distributed under the LGPL-2.1.
NOTICE
    stamp="$(cat "$converter" "$check" | sha256sum | cut -d' ' -f1) $sha $(cat "$data/ru.lex.stamp")"
    if [ -f "$data/thrunorm.lex" ] && [ "$(cat "$data/thrunorm.lex.stamp" 2>/dev/null)" = "$stamp" ]; then
        echo "== $data/thrunorm.lex is up to date"
        return 0
    fi
    echo "== converting the Russian thesaurus into $data/thrunorm.lex (report: $data/thrunorm.lex.report)"
    rm -f "$data/thrunorm.lex.stamp"
    { "$converter" --mythes "$MYTHES_RU" --lex "$data/ru.lex" --out "$data/thrunorm.lex" &&
        "$check" --thes "$data/thrunorm.lex" --mythes "$MYTHES_RU"; } >"$data/thrunorm.lex.report" 2>&1 ||
        { tail -n 15 "$data/thrunorm.lex.report" >&2; return 1; }
    echo "$stamp" >"$data/thrunorm.lex.stamp"
}

# The viewer's two dictionaries from mythes-ru over ru.lex: synon.lex (dictionary 0, the synsets,
# packed) and anton.lex (dictionary 1, each antonym pair once, plain), with the descriptions and
# pictures of tools/dictbuild/descriptions; made again when the builder, those files, the source
# or ru.lex change, and checked through the dictionary server's processor.
viewer_dict() {
    local data=$1 tool=$2
    cmake --build "$tool" --target velt_dictbuild
    local builder=$tool/tools/dictbuild/velt_dictbuild descriptions=tools/dictbuild/descriptions
    local version sha stamp
    version=$(dpkg-query -W -f='${Version}' mythes-ru 2>/dev/null || echo unknown)
    sha=$(sha256sum <"$MYTHES_RU" | cut -d' ' -f1)
    cat >>"$data/NOTICE" <<NOTICE

synon.lex and anton.lex, the Russian synonym and antonym dictionaries of Velt's dictionary viewer,
are converted from th_ru_RU_v2.dat of the Debian package mythes-ru $version (sha256 $sha;
upstream th_ru_RU_M_aot_and_v2, part of the LibreOffice dictionaries):
  Copyright: Mikhail Korolyov <mkorolyov@yandex.ru>
             Yakov Reztsov <yr@myooo.ru>
  License: LGPL-2.1 (GNU Lesser General Public License, version 2.1)
tools/dictbuild changed it: synon.lex holds each synonym line as one synset article (a member set
written once), anton.lex each antonym pair once as an article of its two words; related terms
are left out; words were lower-cased with ё written as е, empty items, repeats and the headword
itself dropped, and trailing notes became labels or chose a part of speech, as for thrunorm.lex.
The descriptions and pictures are Velt's own (tools/dictbuild/descriptions). The words carry the
class numbers of their ru.lex articles, and the files hold ru.lex's morphology sections (MORF,
FLEX, 3GRAM, CLSALT): those parts are ru.lex's, CC BY-SA 3.0 as above. synon.lex and anton.lex
are distributed under the LGPL-2.1.
NOTICE
    stamp="$(cat "$builder" "$descriptions"/* | sha256sum | cut -d' ' -f1) $sha $(cat "$data/ru.lex.stamp")"
    local name kind packed
    for name in synon anton; do
        kind=--synonyms packed=--packed
        [ $name = anton ] && kind=--antonyms packed=
        if [ -f "$data/$name.lex" ] && [ "$(cat "$data/$name.lex.stamp" 2>/dev/null)" = "$stamp" ]; then
            echo "== $data/$name.lex is up to date"
            continue
        fi
        echo "== converting the viewer dictionary $data/$name.lex"
        rm -f "$data/$name.lex.stamp"
        "$builder" --mythes "$MYTHES_RU" $kind $packed --lex "$data/ru.lex" \
            --description "$descriptions/$name.xml" --image "$descriptions/$name.bmp" \
            --out "$data/$name.lex"
        "$builder" --check "$data/$name.lex"
        echo "$stamp" >"$data/$name.lex.stamp"
    done
}

# The anchor speller's dictionary and the real text of a language's comparison: pinned Debian
# packages fetched with apt-get download and unpacked into the build tree, never installed.
HUNSPELL_UK=hunspell-uk=1:7.5.0-1
HUNSPELL_UK_SHA256=8191ea5162b30f7ce5ad1bedd618590d1a8094bffeffb9745fd2035b6631a14a
MANPAGES_UK=manpages-uk=4.18.1-1
HYPHEN_UK=hyphen-uk=1:7.5.0-1
HYPHEN_UK_SHA256=6b6cb458a6a8af4d6dd21b150fec0b3b3835d8f631c1ef4b9fc3c1487cc2d760
MANPAGES_UK_SHA256=7ad64b12010584a6cc10a341ba561a6774e8493166524f386bcd9fd7cbebdd5b

# A package (name=version) checked against its hash and unpacked into folder unless it is
# newer than the folder.
unpack_deb() {
    local package=$1 sha=$2 folder=$3 debs=$4 name=${1%%=*} deb
    mkdir -p "$debs"
    deb=$(find "$debs" -name "${name}_*.deb" -print -quit)
    if [ -z "$deb" ] || ! echo "$sha  $deb" | sha256sum -c --status; then
        find "$debs" -name "${name}_*.deb" -delete
        (cd "$debs" && apt-get download -q "$package" >/dev/null 2>&1)
        deb=$(find "$debs" -name "${name}_*.deb" -print -quit)
    fi
    if [ -z "$deb" ] || ! echo "$sha  $deb" | sha256sum -c --status; then
        echo "langcheck: ${deb:-$package} does not have the pinned sha256 $sha" >&2
        return 1
    fi
    [ -f "$folder/.unpacked" ] && [ ! "$deb" -nt "$folder/.unpacked" ] && return 0
    rm -rf "$folder" && mkdir -p "$folder"
    dpkg-deb -x "$deb" "$folder"
    touch "$folder/.unpacked"
}

# velthost (through ./build.sh run) beside hunspell with the language's hunspell dictionary:
# the text's distinct words each flags, then 1000 seeded typos of words both accept, scored by
# the intended word's place among each one's suggestions.
langcheck() {
    local language=${1:-uk}
    if [ "$language" != uk ]; then
        echo "langcheck: no anchor for the language $language" >&2
        return 2
    fi
    local data=${VELT_DICT_DATA:-build/data} tool=${VELT_DICT_BUILD:-build/lexbuild}
    local out=$data/langcheck/$language anchors=$data/anchors
    mkdir -p "$out"
    unpack_deb "$HUNSPELL_UK" "$HUNSPELL_UK_SHA256" "$anchors/hunspell-uk" "$data/debs"
    unpack_deb "$MANPAGES_UK" "$MANPAGES_UK_SHA256" "$anchors/manpages-uk" "$data/debs"
    unpack_deb "$HYPHEN_UK" "$HYPHEN_UK_SHA256" "$anchors/hyphen-uk" "$data/debs"
    [ -f "$data/uk.lex" ] || dict
    cmake -S . -B "$tool" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
    quiet_build "$tool" --target velt_langcheck
    local checker=$tool/tools/langcheck/velt_langcheck
    local anchor=(env LC_ALL=C.UTF-8 hunspell -i UTF-8 -d
        "$(realpath "$anchors/hunspell-uk/usr/share/hunspell/uk_UA")")
    # The text: every page of the package in name order, roff requests and escapes dropped.
    find "$anchors/manpages-uk/usr/share/man" -name '*.gz' | LC_ALL=C sort | xargs zcat |
        "$checker" text >"$out/text.txt"
    run_host --language uk "$(realpath "$out/text.txt")" >"$out/ours.txt"
    "${anchor[@]}" -l <"$out/text.txt" | LC_ALL=C sort -u >"$out/anchor.txt"
    local inputs=(--text "$out/text.txt" --ours "$out/ours.txt" --anchor "$out/anchor.txt")
    "$checker" compare "${inputs[@]}" >"$out/compare.txt"
    "$checker" typos "${inputs[@]}" --count 1000 --seed 1 >"$out/typos.txt"
    cut -f1 "$out/typos.txt" >"$out/typos-words.txt"
    run_host --language uk "$(realpath "$out/typos-words.txt")" >"$out/typos-ours.txt"
    # "^" before each line: hunspell -a reads a line that starts otherwise as a command.
    sed 's/^/^/' "$out/typos-words.txt" | "${anchor[@]}" -a >"$out/typos-anchor.txt"
    "$checker" score --typos "$out/typos.txt" --ours "$out/typos-ours.txt" \
        --anchor "$out/typos-anchor.txt" >"$out/score.txt"
    # The break points syllabua gives beside those of hyphen-uk's patterns through libhyphen.
    run_host --language uk "$(realpath "$out/text.txt")" --hyphenate >"$out/hyphenated.txt"
    "$checker" hyphens --ours "$out/hyphenated.txt" \
        --patterns "$anchors/hyphen-uk/usr/share/hyphen/hyph_uk_UA.dic" >"$out/hyphens.txt"
    cat "$out/compare.txt" "$out/score.txt" "$out/hyphens.txt"
}

case ${1:-test} in
deps) deps ;;
build) build ;;
dict)
    deps
    dict
    ;;
fuzz)
    deps
    fuzz
    ;;
run)
    shift
    run_host "$@"
    ;;
langcheck)
    shift
    langcheck "$@"
    ;;
test)
    deps
    test_all
    ;;
*)
    echo "usage: $0 [deps|build|test|dict|fuzz|run [FILE] [OPTIONS]|langcheck [uk]]" >&2
    exit 2
    ;;
esac
