# bash completion for glassgen. The subcommands and their options are read
# from glassgen's own help, so they are always those of the installed one.

_glassgen_subcommands() {
  "$1" --help 2> /dev/null | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][-a-z]*\) .*/\1/p'
}

# The long and short option names in the help of one subcommand.
_glassgen_options() {
  "$1" "$2" --help 2> /dev/null | grep -oE '^ +-[-a-zA-Z, ]+' | tr ',' ' '
}

_glassgen() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local program=${COMP_WORDS[0]}
  local sub="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *)
        sub=${COMP_WORDS[i]}
        break
        ;;
    esac
  done
  COMPREPLY=()
  if [[ -z $sub ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "--help --help-all --version --verbose" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W "$(_glassgen_subcommands "$program")" -- "$cur")
    fi
    return 0
  fi
  case $prev in
    --view)
      mapfile -t COMPREPLY < <(compgen -W "applied map" -- "$cur")
      return 0
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "bin c" -- "$cur")
      return 0
      ;;
    -o | --output | --commands | --background)
      compopt -o filenames 2> /dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
      ;;
    --radius | --width | --height | --ring-width | --strength | --area | --stroke | --line-width | \
      --path | --scale | --size | --at)
      return 0
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_glassgen_options "$program" "$sub")" -- "$cur")
  else
    compopt -o filenames 2> /dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
  return 0
}
complete -F _glassgen glassgen
