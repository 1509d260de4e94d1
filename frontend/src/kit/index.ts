export { Button, CancelSaveButtons, classNames, rowButtonName } from "./Button";
export type { ButtonProps, ButtonSize, ButtonVariant, CancelSaveButtonsProps } from "./Button";
export { CheckboxRow } from "./CheckboxRow";
export { DeleteButton } from "./DeleteButton";
export type { DeleteButtonProps } from "./DeleteButton";
export { ChoiceList } from "./ChoiceList";
export type { ChoiceListOption, ChoiceListProps } from "./ChoiceList";
export { RadioButtons, RadioOption, SegmentedButtons } from "./choices";
export type {
  ChoiceWay,
  RadioButtonsProps,
  RadioOptionProps,
  SegmentedButtonsProps,
  SegmentedOption,
} from "./choices";
export type { CheckboxRowProps } from "./CheckboxRow";
export { Field, useFieldLabelId } from "./Field";
export type { FieldProps } from "./Field";
export { FormError, MissingNote, showFieldError, useMissingGuard } from "./FormError";
export type { MissingGuard } from "./FormError";
export { NumberInput, SelectInput, TextArea, TextInput, Toggle } from "./inputs";
export type {
  NumberInputProps,
  SelectInputProps,
  SelectOption,
  TextAreaProps,
  TextInputProps,
  ToggleProps,
} from "./inputs";
export { useEscapeClose, useEscapeLetThrough } from "./escapeStack";
export { keyOf } from "./keys";
export { useCentredBox } from "./centred";
export { watchDragMoves } from "./dragMove";
export { watchEditHistoryKeys } from "./editHistory";
export { watchSecondPresses } from "./onePress";
export { byKeys, watchKeyboardUse } from "./keyboardUse";
export { watchTabRound } from "./tabRound";
export type { EscapeKind } from "./escapeStack";
export { ConfirmDialog, DiscardQuestion, SlidePanel } from "./overlays";
export { usePanelLoading } from "./panelFocus";
export { Dialog } from "./Dialog";
export type { DialogProps } from "./Dialog";
export { focusableIn, useFocusTrap, wrapTarget } from "./focusTrap";
export {
  firstControlPlace,
  focusOffControls,
  placeOf,
  returnFocus,
  returnFocusAfter,
  useFocusKeeper,
} from "./focusReturn";
export type { FocusPlace } from "./focusReturn";
export { bringFocusIntoView, focusAsDrawn, showInView, shownWhole, useFocusInView } from "./focusInView";
export { useKeepPlace, useMovingOnPurpose } from "./keepPlace";
export { KeptPlace } from "./KeptPlace";
export type { KeptPlaceProps } from "./KeptPlace";
export type { ConfirmDialogProps, SlidePanelProps } from "./overlays";
export {
  DISCARD_QUESTION,
  LeaveGuardContext,
  sameFormValue,
  useDiscardGuard,
  useGuardedClose,
  useLeaveGuard,
  useUnsavedChanges,
} from "./unsaved";
export type { UnsavedAnswer } from "./unsaved";
export {
  Badge,
  DataTable,
  EmptyState,
  FlowerBurst,
  LongName,
  LongWords,
  MoreOptions,
  Notification,
  SectionHeader,
  Spinner,
} from "./display";
export type { BadgeVariant, Column, DataTableProps, EmptyStateProps, NotificationKind } from "./display";
export { GearMenu } from "./GearMenu";
export type { GearMenuProps } from "./GearMenu";
export { DATE_PLACEHOLDER, DateInput } from "./DateInput";
export type { DateInputProps } from "./DateInput";
export { MonthPicker } from "./MonthPicker";
export type { MonthPickerProps } from "./MonthPicker";
export { useMounted } from "./useMounted";
export { placeTooltip, seenArea } from "./placement";
