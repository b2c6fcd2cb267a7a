# bash completion for pellavon: its options and their values, shell
# switches, and folders for the issue.
_pellavon() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    if [[ $prev == --print-pdf ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi
    if [[ $COMP_CWORD -ge 3 && ${COMP_WORDS[COMP_CWORD-2]} == --print-pdf ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -X '!*.pdf' -- "$cur"; compgen -d -- "$cur")
        return
    fi
    case $cur in
        --video=*) mapfile -t COMPREPLY < <(compgen -P --video= -W "sdl terminal headless" -- "${cur#*=}"); return ;;
        --machine=*) mapfile -t COMPREPLY < <(compgen -P --machine= -W "vga ega ega64 mcga cga hercules mda" -- "${cur#*=}"); return ;;
        --mouse=*) mapfile -t COMPREPLY < <(compgen -P --mouse= -W "on off iret" -- "${cur#*=}"); return ;;
        --media=*) mapfile -t COMPREPLY < <(compgen -P --media= -W "360k 720k 1.2m 1.44m hd" -- "${cur#*=}"); return ;;
        --printer=*) mapfile -t COMPREPLY < <(compgen -P --printer= -W "file system" -- "${cur#*=}"); return ;;
        -*)
            mapfile -t COMPREPLY < <(compgen -W "--video= --machine= --mouse= --media= --trust --printer= --print-pdf --help --version" -- "$cur")
            compopt -o nospace 2>/dev/null
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} != *= ]] && compopt +o nospace 2>/dev/null
            return ;;
        /*)
            # A switch for the shell, or an absolute folder.
            mapfile -t COMPREPLY < <(compgen -W "/C /CM /M /H /V /E /K" -- "$cur"; compgen -d -- "$cur")
            compopt -o filenames 2>/dev/null
            return ;;
    esac
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}
complete -F _pellavon pellavon
