# bash completion for grimloft, mkgrimloft and wadinfo.
# The options come from the tool's own -h text, so they follow the tool that is run; the
# arguments are completed by what each tool takes in that place.

# The option spellings and which of them take an argument, read from "$1 -h" once per tool.
_grimloft_options() {
    local tool=$1 key
    key=_grimloft_opts_$(printf '%s' "$tool" | tr -c 'A-Za-z0-9' _)
    if [[ -z ${!key+set} ]]; then
        local line label spelling words=() takes=()
        while IFS= read -r line; do
            # An option row: two spaces, the label, then two spaces or more before its text.
            [[ $line =~ ^\ \ ([-+][^\ ].*) ]] || continue
            label=${BASH_REMATCH[1]%%  *}
            while IFS= read -r spelling; do
                spelling=${spelling# }
                words+=("${spelling%% *}")
                [[ $spelling == *" "* ]] && takes+=("${spelling%% *}")
            done <<<"${label//, /$'\n'}"
        done < <("$tool" -h 2>/dev/null)
        printf -v "$key" '%s' "${words[*]}"
        printf -v "${key}_takes" '%s' " ${takes[*]} "
    fi
    _grimloft_words=${!key}
    local takes_key=${key}_takes
    _grimloft_takes=${!takes_key}
}

# WAD files (any case of .wad) and folders to go into.
_grimloft_wads() {
    local cur=$1 f
    compopt -o filenames 2>/dev/null
    while IFS= read -r f; do
        if [[ -d $f ]]; then
            COMPREPLY+=("$f")
        else
            case ${f,,} in *.wad) COMPREPLY+=("$f") ;; esac
        fi
    done < <(compgen -f -- "$cur")
}

_grimloft() {
    local tool=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    _grimloft_options "$tool"
    local name=${tool##*/}

    # The argument of the option before the cursor.
    local prev_opt=-${prev#"${prev%%[!-]*}"}
    if [[ $prev == [-+]* && $_grimloft_takes == *" $prev_opt "* ]]; then
        case $prev_opt in
        -iwad) _grimloft_wads "$cur" ;;
        -skill) mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 5' -- "$cur") ;;
        -engine)
            mapfile -t COMPREPLY < <(compgen -W 'chocolate-doom crispy-doom dsda-doom woof' -- "$cur")
            ;;
        esac
        return 0
    fi

    # Count the arguments already given, to know which one the cursor stands on; after --
    # every word is an argument.
    local i word position=0 ended=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((ended)); then
            ((position++))
        elif [[ $word == -- ]]; then
            ended=1
        elif [[ $word == [-+]?* && ! ($name == grimloft && $word =~ ^-[0-9]+$) ]]; then
            [[ $_grimloft_takes == *" -${word#"${word%%[!-]*}"} "* ]] && ((i++))
        else
            ((position++))
        fi
    done

    if ((!ended)) && [[ $cur == [-+]* ]]; then
        local words=$_grimloft_words
        # Two dashes are as good as one: keep the ones typed.
        [[ $cur == --* ]] && words=$(printf -- '-%s ' $words)
        mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
        return 0
    fi
    case $name in
    grimloft)
        case $position in
        0) mapfile -t COMPREPLY < <(compgen -W 'easy medium hard' -- "$cur") ;;
        1) _grimloft_wads "$cur" ;;
        esac
        ;;
    mkgrimloft) ((position == 0)) && _grimloft_wads "$cur" ;;
    *) _grimloft_wads "$cur" ;;
    esac
    return 0
}

complete -F _grimloft grimloft mkgrimloft wadinfo
